/*
 * Gathers the period, the agents and the kind of run for the commission statement, and has
 * StampaProvvigioni produce it. The constructor wires date checks and agent lookups, then reads
 * the company settings, which decide whether the window may stay open and which Enasarco ceiling
 * goes to the print. The choice of a definitive run drives the other controls through
 * regolaTipoStampa, so Stampa can read them without treating that run apart. Stampa stops at the
 * first field that fails, by way of rifiuta.
 */
#include "masterdata/frmStampaProvvigioni.h"
#include "ui_frmStampaProvvigioni.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/StampaProvvigioni.h"

#include <QPointer>
#include <QStatusBar>
#include <QTimer>

namespace {

const QString Didascalia = QStringLiteral("Stampa provvigioni");

QString cercaAgente(clsRicerca &r, const QString &t)
{
    return r.F4CliFor(t, Sessione::corrente().database().parametri(), QStringLiteral("A"));
}

} // namespace

frmStampaProvvigioni::frmStampaProvvigioni(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStampaProvvigioni>())
{
    ui->setupUi(this);
    preparaStampa();
    ui->txtdaRagSoc->setEnabled(false);
    ui->txtaRagSoc->setEnabled(false);
    for (TextBoxDate *d :
         {ui->txtDataStampa, ui->txtStampaDa, ui->txtStampaFinoA, ui->txtStampaDaDoc, ui->txtStampaFinoADoc}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        // VerificaData reports a bad date by setting annulla, while the field manager wants true
        // for a good one, hence the inversion.
        m_campi->validazione(d, [d] {
            bool annulla = false;
            VerificaData(d, annulla);
            return !annulla;
        });
    }
    // The print date is proposed as today when the field is entered empty.
    m_campi->alFocus(ui->txtDataStampa, [this] {
        if (!ui->txtDataStampa->data().isValid())
            ui->txtDataStampa->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    });
    CampoCodice agente;
    agente.cifre = true;
    agente.cerca = [](QLineEdit *campo, std::function<void()> fatto) { ApriRicercaDaCampo(campo, cercaAgente, fatto); };
    agente.formatta = [](const QString &t) { return FormattaCodice6Cifre(t); };
    // Existence is asked first, so that an unknown code gives no value at all and is not mistaken
    // for an agent with an empty name.
    agente.descrivi = [](const QString &k) -> std::optional<QString> {
        auto &db = Sessione::corrente().database();
        if (!EsisteAgente(db, k))
            return std::nullopt;
        return GetRagioneSocialeAgente(db, k);
    };
    agente.etichetta = ui->lblDaCodice;
    agente.descrizione = ui->txtdaRagSoc;
    codiceArchivio(ui->txtDaCodice, agente);
    agente.etichetta = ui->lblACodice;
    agente.descrizione = ui->txtaRagSoc;
    codiceArchivio(ui->txtACodice, agente);
    // The signal fires both when the option is chosen and when it is left, so one connection
    // covers locking and unlocking. It does not fire for the state set in the form, which is why
    // regolaTipoStampa is also called once by hand below.
    connect(ui->optConAgg, &QRadioButton::toggled, this, [this] { regolaTipoStampa(); });
    Carica_Parametri_Predefiniti();
    regolaTipoStampa();
}

frmStampaProvvigioni::~frmStampaProvvigioni() = default;

// Has to run before the window is shown: m_gestione starts as false, and showEvent closes the
// window while it is so.
void frmStampaProvvigioni::Carica_Parametri_Predefiniti()
{
    const auto i = StampaProvvigioni(Sessione::corrente().database()).leggiImpostazioni();
    m_gestione = i.gestione;
    m_massEnasarco = i.massEnasarco;
}

void frmStampaProvvigioni::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_gestione)
        return;
    // Without commission handling the window closes as soon as it shows.
    QTimer::singleShot(0, this, [p = QPointer<frmStampaProvvigioni>(this)] {
        // The call is put off to the event loop, so the window may be gone before it runs. It is
        // tested again after the message, since the window can also be destroyed while that is
        // open.
        if (!p)
            return;
        avvisi().beep();
        mostraAvviso(QStringLiteral("Gestione non abilitata in parametri azienda."), Didascalia);
        if (p)
            p->close();
    });
}

void frmStampaProvvigioni::regolaTipoStampa()
{
    // The definitive run takes accrued rows only, whatever the document dates.
    const bool definitiva = ui->optConAgg->isChecked();
    // Stampa reads these controls even when they are disabled, so they must hold the right values
    // before being locked. Leaving the definitive run unlocks them but does not bring back the
    // dates that were cleared.
    if (definitiva) {
        ui->optSoloMat->setChecked(true);
        ui->txtStampaDaDoc->setText(QString());
        ui->txtStampaFinoADoc->setText(QString());
    }
    for (QWidget *w : {static_cast<QWidget *>(ui->fraTipoProv),
                       static_cast<QWidget *>(ui->txtStampaDaDoc),
                       static_cast<QWidget *>(ui->txtStampaFinoADoc),
                       static_cast<QWidget *>(ui->lblStampaDaDoc),
                       static_cast<QWidget *>(ui->lblStampaFinoADoc)})
        w->setEnabled(!definitiva);
}

// Returns false in every case, so that Stampa can refuse and leave in one statement. The text is
// selected where the field has an edit box, and the next key then replaces the wrong value.
bool frmStampaProvvigioni::rifiuta(QWidget *campo, const QString &testo)
{
    avvisi().beep();
    mostraAvviso(testo, Didascalia);
    campo->setFocus(Qt::OtherFocusReason);
    if (auto *e = casellaDi(campo))
        e->selectAll();
    return false;
}

bool frmStampaProvvigioni::Stampa()
{
    if (!ui->txtDataStampa->data().isValid())
        return rifiuta(ui->txtDataStampa, QStringLiteral("Campo obbligatorio."));
    if (!ui->txtStampaDa->data().isValid())
        return rifiuta(ui->txtStampaDa, QStringLiteral("Campo obbligatorio."));
    if (!ui->txtStampaFinoA->data().isValid())
        return rifiuta(ui->txtStampaFinoA, QStringLiteral("Campo obbligatorio."));
    const QString da = ui->txtDaCodice->text().trimmed();
    const QString a = ui->txtACodice->text().trimmed();
    // A text comparison in which an empty string comes before any code: "" to "000050" passes and
    // so do two empty fields, but "000050" to "" is refused. A start code therefore needs an end
    // code.
    if (a < da)
        return rifiuta(ui->txtACodice, QStringLiteral("Valore inferiore al precedente."));
    if (ui->txtStampaFinoA->data() < ui->txtStampaDa->data())
        return rifiuta(ui->txtStampaFinoA, QStringLiteral("Valore inferiore al precedente."));
    StampaProvvigioni::Selezione s;
    s.daScadenza = ui->txtStampaDa->data();
    s.aScadenza = ui->txtStampaFinoA->data();
    // The document dates are optional: unlike the three dates tested above, they are passed on
    // even when not valid.
    s.daDocumento = ui->txtStampaDaDoc->data();
    s.aDocumento = ui->txtStampaFinoADoc->data();
    s.daAgente = da;
    s.aAgente = a;
    // The last branch of each choice stands for the remaining option button: not accrued here,
    // reprint for the type below.
    s.maturazione = ui->optTutte->isChecked()     ? StampaProvvigioni::Maturazione::Tutte
                    : ui->optSoloMat->isChecked() ? StampaProvvigioni::Maturazione::Maturate
                                                  : StampaProvvigioni::Maturazione::NonMaturate;
    s.tipo = ui->optSenzaAgg->isChecked() ? StampaProvvigioni::Tipo::Prova
             : ui->optConAgg->isChecked() ? StampaProvvigioni::Tipo::Definitiva
                                          : StampaProvvigioni::Tipo::Ristampa;
    StampaProvvigioni motore(Sessione::corrente().database());
    avvisi().cursoreAttesa(true);
    const bool ok = motore.stampa(NomeComputer(),
                                  s,
                                  m_massEnasarco,
                                  ui->chkStampaNetto->isChecked(),
                                  this,
                                  [this](const QString &testo) {
                                      // repaint draws the message at once, without waiting for
                                      // control to return to the event loop, so progress shows
                                      // while the print is running.
                                      ui->stbStato->showMessage(testo);
                                      ui->stbStato->repaint();
                                  });
    avvisi().cursoreAttesa(false);
    ui->stbStato->clearMessage();
    return ok;
}
