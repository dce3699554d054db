/*
 * Shared behaviour of the barcode settings windows: the bar's tools lead to Salva and to closing,
 * and both paths write through the derived window's Salva_Record. Modificato, raised by the
 * derived window, is what the close looks at.
 */
#include "warehouse/ui/FinestraImpostazioniBarcode.h"

#include "core/Avvisi.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"

#include <QAction>
#include <QCloseEvent>
#include <QToolBar>

FinestraImpostazioniBarcode::FinestraImpostazioniBarcode(QWidget *parent)
    : QDialog(parent)
{}

// The derived constructor must call this after setupUi, since the bar does not exist before.
void FinestraImpostazioniBarcode::preparaBarra(QToolBar *barra)
{
    QAction *salva = aggiungiStrumento(barra,
                                       "mnuSalva",
                                       QStringLiteral("&Salva"),
                                       "document-save",
                                       QStyle::SP_DialogSaveButton);
    QAction *esci = aggiungiStrumento(barra,
                                      "mnuEsci",
                                      QStringLiteral("&Esci"),
                                      "application-exit",
                                      QStyle::SP_DialogCloseButton);
    connect(salva, &QAction::triggered, this, &FinestraImpostazioniBarcode::Salva);
    // Leaving goes through close, so closeEvent runs just as for the window's own close button.
    connect(esci, &QAction::triggered, this, &QDialog::close);
    ImpostaScorciatoieMenu(barra);
}

void FinestraImpostazioniBarcode::Salva()
{
    if (!Salva_Record()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore in fase di salvataggio."), windowTitle());
    }
    Modificato = false;
}

void FinestraImpostazioniBarcode::closeEvent(QCloseEvent *e)
{
    // The function passed in does the save and answers whether it succeeded; a failure is told
    // here.
    chiusuraConSalvataggio(e, Modificato, windowTitle(), [this] {
        if (Salva_Record())
            return true;
        mostraAvviso(QStringLiteral("Errore in fase di salvataggio."), windowTitle());
        return false;
    });
}
