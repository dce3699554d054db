/*
 * Gives the extra data windows of a document their first tools and a way to block the windows they
 * were opened from. ChiamantiSospesi remembers those windows from mostra until restituisci,
 * through pointers that become null if a window is destroyed.
 */
#include "einvoice/ui/FinestraDatiAggiuntivi.h"

#include "controls/ui/FinestraMdi.h"
#include "core/Avvisi.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/StrumentiFinestra.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

StrumentiDatiAggiuntivi aggiungiStrumentiDatiAggiuntivi(QToolBar *barra, QWidget *finestra)
{
    QAction *esci = aggiungiEsci(barra, finestra);
    esci->setText(QStringLiteral("&Al documento"));
    esci->setToolTip(QStringLiteral("Chiude il form"));
    QAction *elabora = aggiungiStrumento(barra, "mnuElabora", QStringLiteral("&Genera file XML"), "document-save");
    elabora->setToolTip(QStringLiteral("Salva i dati"));
    return {esci, elabora};
}

void ChiamantiSospesi::mostra(QWidget *finestra, QWidget *Caller, QWidget *Subcaller, QSize massima)
{
    if (!m_caller) {
        m_caller = Caller;
        if (Caller)
            Caller->setEnabled(false);
    } else {
        // The request is only reported: the first caller stays the one held, and the window is
        // still shown below.
        avvisi().messaggio(finestra->windowTitle()
                               + QStringLiteral(" already in use.\nPlease complete previous request."),
                           QString(),
                           Avvisi::Icona::Nessuna);
    }
    if (!m_subcaller && Subcaller) {
        m_subcaller = Subcaller;
        Subcaller->setEnabled(false);
    }
    MostraFinestraMDI(finestra, Caller);
    if (auto *cornice = qobject_cast<QMdiSubWindow *>(finestra->parentWidget())) {
        // Each side is limited on its own: a maximum of 900x600 in an 800x700 area gives 800x600.
        const QSize area = cornice->mdiArea() ? cornice->mdiArea()->size() : massima;
        cornice->resize(qMin(massima.width(), area.width()), qMin(massima.height(), area.height()));
    }
    PortaInPrimoPiano(finestra);
}

void ChiamantiSospesi::restituisci()
{
    if (m_subcaller)
        m_subcaller->setEnabled(true);
    if (m_caller) {
        // Enabled before being raised, since a disabled window cannot take the input.
        m_caller->setEnabled(true);
        PortaInPrimoPiano(m_caller);
    }
}
