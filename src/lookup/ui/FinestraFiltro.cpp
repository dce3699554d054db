/*
 * Gives the filter windows their common keys, field hints and final layout. The derived
 * constructor builds its form, registers each hint, then calls completa.
 */
#include "lookup/ui/FinestraFiltro.h"

#include "controls/ui/GestoreCampi.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/ControlliRicerca.h"

#include <QLabel>
#include <QLineEdit>

FinestraFiltro::FinestraFiltro(QWidget *parent)
    : DialogoBase(parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Keys the fields leave: conferma checks the fields itself where it needs them checked.
    tastiDopoIlControllo();
    // The virtual conferma is called from inside the function, at key time, so the derived
    // window's version runs.
    suInvio([this] { conferma(); }, false);
    suEsc([] {});
    suggerimentiIn([this](const QString &testo) { messaggio(testo); });
}

void FinestraFiltro::suggerimento(QWidget *campo, const QString &testo)
{
    m_campi->aggiungi(campo,
                      qobject_cast<QLineEdit *>(campo) ? GestoreCampi::Aspetto::Campo : GestoreCampi::Aspetto::Proprio);
    m_campi->alFocus(campo, [this, testo] { messaggio(testo); });
}

void FinestraFiltro::messaggio(const QString &testo)
{
    // Searched by name at each message, so a form without this label simply shows no hints.
    if (auto *l = findChild<QLabel *>(QStringLiteral("lblMessaggi")))
        l->setText(testo);
}

void FinestraFiltro::completa()
{
    // Heights come first because adjustSize measures them, and centring needs the final size.
    ImpostaControlliForm(this, 315);
    adjustSize();
    CentraForm(this);
}
