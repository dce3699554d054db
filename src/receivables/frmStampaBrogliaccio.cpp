/*
 * Collects the filters of the document journal and passes them to the StampaBrogliaccio functions,
 * which do the printing. The constructor sets up the fields and restores the stored report-format
 * choice, and done() writes that choice back. Stampa() picks one of three prints from the check
 * box and the mode buttons. Each print reads the form afresh through selezione(), so nothing is
 * cached between one run and the next.
 */
#include "receivables/frmStampaBrogliaccio.h"
#include "ui_frmStampaBrogliaccio.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/CampiCodice.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "receivables/StampaBrogliaccio.h"

namespace {

// The constructor reads and done() writes under this same key. Changing the text would orphan the
// stored choice, and the box would come up ticked by default.
const QString FormatoReportBrogliaccio = QStringLiteral("Stampa brogliaccio - Formato report");

// Asks the session at each call instead of keeping a reference, so the field callbacks use the
// database that is current when they run.
DatabaseAzienda &dbBrogliaccio()
{
    return Sessione::corrente().database();
}

} // namespace

frmStampaBrogliaccio::frmStampaBrogliaccio(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStampaBrogliaccio>())
{
    ui->setupUi(this);
    preparaStampa();
    statoDelCampo(ui->stbStato);

    using A = GestoreCampi::Aspetto;
    using F = GestoreCampi::Filtro;
    // Neither code field opens a master window on F3.
    CampoCodice causale;
    causale.cifre = true;
    causale.formatta = [](const QString &t) { return FormattaCodiceTesto(t.trimmed(), QStringLiteral("000")); };
    // An unknown code gives nullopt, which keeps it distinct from a known code whose description
    // is empty.
    causale.descrivi = [](const QString &k) {
        return EsisteCausaleMagazzino(dbBrogliaccio(), k)
                   ? std::optional<QString>(GetDescrizioneCausale(dbBrogliaccio(), k))
                   : std::nullopt;
    };
    causale.messaggio = QStringLiteral("Codice causale di magazzino non in archivio.");
    causale.cerca = RicercaCodice(
        [](const QString &t) { return OggettoRicerca().F4CauMag(t, dbBrogliaccio().parametri()); });
    causale.descrizione = ui->txtDescrizioneCausale;
    causale.etichetta = ui->lblCausale;
    codiceArchivio(ui->txtCodiceCausale, causale);
    CampoCodice agente = CampiCodice::agente(ui->txtRagAgente).avviso(QStringLiteral("Codice non in archivio."));
    // The ready-made agent field has its window name emptied here, while the causale field above
    // never sets one.
    agente.finestra.clear();
    agente.etichetta = ui->lblAgente;
    codiceArchivio(ui->txtAgente, agente);

    for (QLineEdit *n : {ui->txtDaNumeroDocumento, ui->txtANumeroDocumento})
        m_campi->aggiungi(n, A::Campo, F::SoloNumeri);
    m_campi->aggiungi(ui->txtSerie, A::Campo);
    m_campi->allUscita(ui->txtSerie, [this] { ui->txtSerie->setText(ui->txtSerie->text().toUpper()); });
    for (QLineEdit *c : {ui->txtDaCodice, ui->txtACodice}) {
        m_campi->aggiungi(c, A::Campo);
        // The formatter changes its argument in place, hence the local copy. The lambda captures
        // the pointer by value because the loop variable is gone when the field is left.
        m_campi->allUscita(c, [c] {
            QString t = c->text();
            FormattaCodiceCliente(t);
            c->setText(t);
        });
    }
    for (TextBoxDate *d : {ui->txtDaData, ui->txtAData}) {
        m_campi->aggiungi(d, A::Proprio);
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    // The element type is spelled out because radio buttons and check boxes are different classes,
    // and a plain braced list could not deduce a common one.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{ui->optDDT,
                                                                       ui->optFatture,
                                                                       ui->optPerDocumento,
                                                                       ui->optPerCliente,
                                                                       ui->optModalità_0,
                                                                       ui->optModalità_1,
                                                                       ui->chkStampaFormatoReport,
                                                                       ui->chkStampaCommenti})
        m_campi->aggiungi(b, A::Proprio);
    for (QWidget *w : {ui->txtDescrizioneCausale, ui->txtRagAgente})
        ColoreControlloInattivo(w);

    const auto didascalia = [this] { setWindowTitle(StampaBrogliaccio::titolo(ui->optFatture->isChecked())); };
    // Watching optDDT alone covers both choices: picking the other button switches it off, which
    // also fires toggled, and the title is then read from optFatture.
    connect(ui->optDDT, &QRadioButton::toggled, this, didascalia);
    ui->optDDT->setChecked(true);
    // Called directly as well, because setChecked emits nothing when the button is already on, and
    // the title would then stay unset.
    didascalia();
    ui->optPerDocumento->setChecked(true);
    ui->optModalità_0->setChecked(true);
    ui->chkStampaCommenti->setChecked(true);
    // A stored "-1" is a true of old; anything but 0 or 1 without its sign is false.
    QString formato = LeggiRiferimento(dbBrogliaccio(), FormatoReportBrogliaccio, QStringLiteral("1")).trimmed();
    if (formato.startsWith(QLatin1Char('-')))
        formato.remove(0, 1);
    // A missing setting reads as "1" and ticks the box. A stored "-1" loses its sign and ticks it
    // too, while "0" or "2" leaves it clear.
    ui->chkStampaFormatoReport->setChecked(formato == QLatin1String("1"));
}

frmStampaBrogliaccio::~frmStampaBrogliaccio() = default;

// Accepting and rejecting a dialog both end here, so the choice is saved however the user leaves,
// printed or not. A failed save is logged and does not keep the window open.
void frmStampaBrogliaccio::done(int r)
{
    if (!ScriviRiferimento(dbBrogliaccio(),
                           FormatoReportBrogliaccio,
                           ui->chkStampaFormatoReport->isChecked() ? QStringLiteral("1") : QStringLiteral("0")))
        qWarning("journal print: the report-format setting was not saved");
    MessaggioBarraStato();
    FinestraStampa::done(r);
}

// A snapshot of the form with the text fields trimmed. The synthetic or analytic mode is not part
// of it, because Stampa() turns that into the choice of function.
SelezioneBrogliaccio frmStampaBrogliaccio::selezione() const
{
    SelezioneBrogliaccio s;
    s.fatture = ui->optFatture->isChecked();
    s.perCliente = ui->optPerCliente->isChecked();
    s.commenti = ui->chkStampaCommenti->isChecked();
    s.daData = ui->txtDaData->data();
    s.aData = ui->txtAData->data();
    s.serie = ui->txtSerie->text().trimmed();
    s.daNumero = ui->txtDaNumeroDocumento->text().trimmed();
    s.aNumero = ui->txtANumeroDocumento->text().trimmed();
    s.daCliente = ui->txtDaCodice->text().trimmed();
    s.aCliente = ui->txtACodice->text().trimmed();
    s.causale = ui->txtCodiceCausale->text().trimmed();
    s.descrizioneCausale = ui->txtDescrizioneCausale->text().trimmed();
    s.agente = ui->txtAgente->text().trimmed();
    s.ragioneAgente = ui->txtRagAgente->text().trimmed();
    return s;
}

// The mode buttons count just for the report format; with the box clear the text print runs
// whatever they say.
bool frmStampaBrogliaccio::Stampa()
{
    if (!ui->chkStampaFormatoReport->isChecked())
        return StampaBrogliaccioTesto();
    return ui->optModalità_0->isChecked() ? StampaReportBrogliaccioSintetico() : StampaReportBrogliaccioAnalitico();
}

bool frmStampaBrogliaccio::StampaReportBrogliaccioSintetico()
{
    return StampaBrogliaccio::StampaReportBrogliaccioSintetico(dbBrogliaccio(), selezione(), this);
}

bool frmStampaBrogliaccio::StampaReportBrogliaccioAnalitico()
{
    return StampaBrogliaccio::StampaReportBrogliaccioAnalitico(dbBrogliaccio(), selezione(), this);
}

bool frmStampaBrogliaccio::StampaBrogliaccioTesto()
{
    // The callback shows the print's messages in the status field. It captures this, so it must
    // not outlive the dialog.
    return StampaBrogliaccio::StampaBrogliaccioTesto(dbBrogliaccio(), selezione(), this, [this](const QString &t) {
        ui->stbStato->setText(t);
    });
}
