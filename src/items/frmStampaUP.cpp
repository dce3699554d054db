/*
 * Asks for customers or suppliers, an item range and a party range, then prints the last prices
 * through StampaUltimiPrezzi. The type list decides which parties the lookups search and which
 * letter goes to the print. Field checks only tidy what was typed or open a lookup; the one
 * refusal is in Stampa, for an item range in the wrong order.
 */
#include "items/frmStampaUP.h"
#include "ui_frmStampaUP.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "items/GestioneUltimiPrezzi.h"
#include "items/StampaUltimiPrezzi.h"
#include "items/ui/CampiStampaArticoli.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QLabel>

#include <utility>

frmStampaUP::frmStampaUP(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmStampaUP>())
{
    ui->setupUi(this);
    const auto &parametri = Sessione::corrente().database().parametri();
    for (QLineEdit *a : {ui->txtDaArticolo, ui->txtAdArticolo}) {
        m_campi->aggiungi(a, GestoreCampi::Aspetto::Campo);
        m_campi->allUscita(a, [a] { ConvertiBarcodeCampo(a); });
        m_campi->validazione(a, [a] {
            a->setText(a->text().trimmed().toUpper());
            return true;
        });
        CollegaF4(*m_campi, a, [&parametri](clsRicerca &r, const QString &t) { return r.F4Articoli(t, parametri); });
    }
    for (QLineEdit *c : {ui->txtDaCliFor, ui->txtACliFor}) {
        m_campi->aggiungi(c, GestoreCampi::Aspetto::Campo);
        m_campi->validazione(c, [this, c] { return validaCliFor(c); });
        // The kind is asked for when the lookup opens, not when it is connected, so a change in
        // the type list takes effect on the next F4.
        CollegaF4(*m_campi, c, [this, &parametri](clsRicerca &r, const QString &t) {
            return r.F4CliFor(t, parametri, tipo());
        });
    }
    // A click on a code's caption opens its lookup, as F4 does; those captions are blue.
    const std::pair<QLabel *, QLineEdit *> etichette[] = {{ui->lblDaCodiceArticolo, ui->txtDaArticolo},
                                                          {ui->lblACodiceArticolo, ui->txtAdArticolo},
                                                          {ui->lblDaCliFor, ui->txtDaCliFor},
                                                          {ui->lblACliFor, ui->txtACliFor}};
    for (const auto &[etichetta, campo] : etichette) {
        CollegaEtichettaF4(etichetta, campo);
        etichetta->setStyleSheet(QStringLiteral("color: #0000C0;"));
    }
    m_campi->aggiungi(ui->cmbTipo, GestoreCampi::Aspetto::Campo);
    suInvio([this] { Stampa(); });
    connect(ui->mnuStampa, &QPushButton::clicked, this, [this] {
        if (m_campi->validaCampoAttivo())
            Stampa();
    });
    connect(ui->mnuEsci, &QPushButton::clicked, this, &QDialog::reject);
    Init_Combo();
    adjustSize(); // centred at the size it opens with
    CentraForm(this);
}

// Defined where the generated form class is complete, as its unique_ptr needs.
frmStampaUP::~frmStampaUP() = default;

// Clears the list before filling it, so a second call does not double the entries, and goes back
// to customers.
void frmStampaUP::Init_Combo()
{
    ui->cmbTipo->clear();
    ui->cmbTipo->addItems({QStringLiteral("Clienti"), QStringLiteral("Fornitori")});
    ui->cmbTipo->setCurrentIndex(0);
}

// The letter is derived from the visible text, so the entries added in Init_Combo must stay
// wordings that letteraTipo understands.
QString frmStampaUP::tipo() const
{
    return GestioneUltimiPrezzi::letteraTipo(ui->cmbTipo->currentText());
}

// Returns true on every path: whether the party exists is not checked here, only the form of its
// code.
bool frmStampaUP::validaCliFor(QLineEdit *campo)
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString t = campo->text().trimmed();
    // Text with anything but digits is used as a search. When the lookup is done, the check runs
    // again on the field's new content, and a numeric code then gets its zeros.
    if (ContieneNonCifre(t)) {
        ApriRicercaDaCampo(
            campo,
            [this](clsRicerca &r, const QString &x) {
                return r.F4CliFor(x, Sessione::corrente().database().parametri(), tipo());
            },
            [this, campo] {
                activateWindow();
                (void) validaCliFor(campo);
                campo->setFocus(Qt::OtherFocusReason);
            });
        return true;
    }
    // "42" becomes "000042"; a code longer than six digits is not cut, and an empty one stays
    // empty to leave that side open.
    campo->setText(t.isEmpty() ? QString() : t.rightJustified(6, QLatin1Char('0')));
    return true;
}

void frmStampaUP::Stampa()
{
    // Only a to-code before the from-code is refused: either alone leaves that side open.
    const QString da = ui->txtDaArticolo->text().trimmed(), a = ui->txtAdArticolo->text().trimmed();
    // The comparison is by character, not by number: "A10" comes before "A9", so a range from "A9"
    // to "A10" is refused.
    if (!da.isEmpty() && !a.isEmpty() && a < da) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore inferiore al precedente."), windowTitle());
        ui->txtAdArticolo->setFocus(Qt::OtherFocusReason);
        return;
    }
    StampaReportUltimiPrezzi(tipo(), da, a, ui->txtDaCliFor->text(), ui->txtACliFor->text());
}

// The arguments form the filter, while the two party texts after them are read from the form
// again; a caller should pass the same codes the fields show.
void frmStampaUP::StampaReportUltimiPrezzi(const QString &tipo,
                                           const QString &daArticolo,
                                           const QString &aArticolo,
                                           const QString &daCliFor,
                                           const QString &aCliFor)
{
    (void) StampaUltimiPrezzi::stampa(Sessione::corrente().database(),
                                      {tipo, daArticolo, aArticolo, daCliFor, aCliFor},
                                      ui->txtDaCliFor->text(),
                                      ui->txtACliFor->text(),
                                      parentWidget() ? parentWidget() : this);
}
