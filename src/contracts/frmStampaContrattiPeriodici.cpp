/*
 * Prints periodic contracts in one of two forms chosen by a pair of radio buttons: a register
 * built straight from a query, or a list of due dates that is computed and stored first. Stampa()
 * picks the branch, and the due-date branch prints only after MakeDatiReportContrattiInScadenza()
 * has succeeded, because the report reads its rows back by the same IdPostazione they were filled
 * under. Both branches end in StampaArchivio::stampa with a title, a layout, an SQL statement,
 * header values and number masks. The due-date branch takes its ranges through
 * SelezioneContratti::leggi(), while the register reads its fields directly.
 */
#include "contracts/frmStampaContrattiPeriodici.h"
#include "ui_frmStampaContrattiPeriodici.h"

#include "contracts/StampeContratti.h"
#include "contracts/ui/SelezioneContratti.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ui/ControlliForm.h"
#include "documents/ui/CampiGenerazione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "printing/StampaArchivio.h"

namespace {

DatabaseAzienda &dbStampeContratti()
{
    return Sessione::corrente().database();
}

} // namespace

frmStampaContrattiPeriodici::frmStampaContrattiPeriodici(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStampaContrattiPeriodici>())
{
    // Must run before campiSelezione() is called: that method copies the widget pointers out of
    // ui, and they do not exist until the form is set up.
    ui->setupUi(this);
    preparaStampa();
    SelezioneContratti::collega(*m_campi, campiSelezione());
    for (QRadioButton *o : {ui->optTipo0, ui->optTipo1}) {
        m_campi->aggiungi(o);
        // Switching the choice toggles both buttons, so tipoStampa() runs for each of them; it
        // works from the current state alone and ends with the same result.
        connect(o, &QRadioButton::toggled, this, [this] { tipoStampa(); });
    }
    statoDelCampo(ui->lblStato);
    // The defaults are set after the wiring, so a change of option made here already reaches the
    // connected handler.
    Init_Controlli();
    adjustSize();
    CentraForm(this);
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it.
frmStampaContrattiPeriodici::~frmStampaContrattiPeriodici() = default;

// The values follow the member order of Campi: first and last date, first and last customer, first
// and last contract, check box. Neighbouring members share a type, so two swapped entries would
// still compile and silently exchange the bounds.
SelezioneContratti::Campi frmStampaContrattiPeriodici::campiSelezione() const
{
    return {ui->txtDaData,
            ui->txtAData,
            ui->txtDaCodCli,
            ui->txtACodCli,
            ui->txtDaContratto,
            ui->txtAContratto,
            ui->chkTipoFatturazione};
}

void frmStampaContrattiPeriodici::Init_Controlli()
{
    SelezioneContratti::meseCorrente(campiSelezione());
    ui->optTipo0->setChecked(true);
    // Called explicitly because setChecked() emits toggled only when the state changes; with
    // optTipo0 already checked, the colouring would otherwise not be applied.
    tipoStampa();
    // Comes last so that it finds the dates and the option already at their defaults.
    m_campi->accettaValori();
}

// The two dates and the check box matter to the due-date print alone, so they follow optTipo1. The
// customer and contract ranges are left as they are because both prints read them.
void frmStampaContrattiPeriodici::tipoStampa()
{
    const bool scadenze = ui->optTipo1->isChecked();
    // The list type is spelled out because the braces mix date boxes and a check box, from which
    // no common element type could be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->txtDaData, ui->txtAData, ui->chkTipoFatturazione}) {
        if (scadenze)
            ColoraControlliAttivi(w);
        else
            ColoraControlliInattivi(w);
    }
}

bool frmStampaContrattiPeriodici::Stampa()
{
    return ui->optTipo1->isChecked() ? stampaScadenze() : stampaRegistro();
}

// Empty bounds are passed on as empty strings, and no order between first and last is checked
// here. The query gets the trimmed texts, while the header values show the fields as typed.
bool frmStampaContrattiPeriodici::stampaRegistro()
{
    DatabaseAzienda &db = dbStampeContratti();
    StampeContratti::SelezioneRegistro s;
    s.daContratto = ui->txtDaContratto->text().trimmed();
    s.aContratto = ui->txtAContratto->text().trimmed();
    s.daCliente = ui->txtDaCodCli->text().trimmed();
    s.aCliente = ui->txtACodCli->text().trimmed();
    // An empty code gives an empty name without a database lookup, so an open bound prints blank
    // in the header.
    const auto nome = [&db](const QString &k) {
        return k.isEmpty() ? QString() : GetRagioneSocialeCliFor(db, k, QStringLiteral("C"));
    };
    const auto &azienda = Sessione::corrente().azienda;
    const QString intero = QStringLiteral("###,###,###,##0");
    return StampaArchivio::stampa(db,
                                  QStringLiteral("STAMPA CONTRATTI PERIODICI"),
                                  QStringLiteral("Stampa contratti periodici.xml"),
                                  StampeContratti::IstruzioneRegistro(db, s),
                                  {{QStringLiteral("@dacliente"), ui->txtDaCodCli->text()},
                                   {QStringLiteral("@acliente"), ui->txtACodCli->text()},
                                   {QStringLiteral("@daragcliente"), nome(s.daCliente)},
                                   {QStringLiteral("@aragcliente"), nome(s.aCliente)},
                                   {QStringLiteral("@dacodice"), ui->txtDaContratto->text()},
                                   {QStringLiteral("@acodice"), ui->txtAContratto->text()},
                                   {QStringLiteral("@dadescrizione"), QString()},
                                   {QStringLiteral("@adescrizione"), QString()},
                                   {QStringLiteral("@elaboratopresso"), StampaArchivio::elaboratoPresso()}},
                                  this,
                                  {{QStringLiteral("txtQuantitàContratto"), intero},
                                   {QStringLiteral("txtQuantità"), intero},
                                   {QStringLiteral("txtPrezzoContratto"),
                                    MascheraDecimali(azienda.DecimaliPrezziValutaConto)},
                                   {QStringLiteral("txtPrezzo"), MascheraDecimali(azienda.DecimaliPrezziValutaConto)}});
}

// Reads the selection, walks the due dates and stores them for the report. It returns true only
// when the rows are stored; on every false the caller must not print. A refused selection has
// already been reported by leggi(), so it returns without another message.
bool frmStampaContrattiPeriodici::MakeDatiReportContrattiInScadenza()
{
    DatabaseAzienda &db = dbStampeContratti();
    auto selezione = SelezioneContratti::leggi(this, campiSelezione());
    if (!selezione)
        return false;
    FattureContratti::Selezione &s = *selezione;
    // Set after leggi(), which does not touch this field, and before the search, which receives
    // the whole selection.
    s.soloConImporto = false;
    avvisi().cursoreAttesa(true);
    const auto esito = FattureContratti::CercaScadenze(db, s, [this](const QString &codice) {
        ui->lblStato->setText(QStringLiteral("Elaborazione contratto ") + codice);
    });
    ui->lblStato->clear();
    // An empty archive is a valid result with a flag, not a database error, so it gets its own
    // message. The wait cursor is taken off first because this branch returns before the common
    // reset below.
    if (esito && esito->archivioVuoto) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("Archivio 'Contratti periodici' vuoto."), windowTitle());
        return false;
    }
    // The short circuit skips the fill when the search gave no result. A failure of either step
    // therefore ends in the same message, taken from the database's last error.
    const bool fatto = esito && StampeContratti::RiempiScadenze(db, Sessione::corrente().IdPostazione, esito->scadenze);
    avvisi().cursoreAttesa(false);
    if (!fatto)
        erroreNonGestito(db.ultimoErrore(), windowTitle());
    return fatto;
}

bool frmStampaContrattiPeriodici::stampaScadenze()
{
    if (!MakeDatiReportContrattiInScadenza())
        return false;
    DatabaseAzienda &db = dbStampeContratti();
    const auto &azienda = Sessione::corrente().azienda;
    const QString importi = MascheraDecimali(azienda.DecimaliImporti);
    // The header is taken from the fields again, not from the selection that was searched, so
    // @stato follows the check box as it stands when the print starts.
    return StampaArchivio::stampa(db,
                                  QStringLiteral("STAMPA CONTRATTI PERIODICI IN SCADENZA"),
                                  QStringLiteral("Stampa contratti periodici in scadenza.xml"),
                                  StampeContratti::IstruzioneScadenze(db, Sessione::corrente().IdPostazione),
                                  {{QStringLiteral("@dadata"), ui->txtDaData->Text()},
                                   {QStringLiteral("@adata"), ui->txtAData->Text()},
                                   {QStringLiteral("@dacodice"), ui->txtDaContratto->text()},
                                   {QStringLiteral("@acodice"), ui->txtAContratto->text()},
                                   {QStringLiteral("@stato"),
                                    ui->chkTipoFatturazione->isChecked() ? QStringLiteral("Contratti da fatturare")
                                                                         : QStringLiteral("Tutti i contratti")},
                                   {QStringLiteral("@elaboratopresso"), StampaArchivio::elaboratoPresso()}},
                                  this,
                                  {{QStringLiteral("txtQuantità"), QStringLiteral("###,###,###,##0")},
                                   {QStringLiteral("txtPrezzo"), MascheraDecimali(azienda.DecimaliPrezziValutaConto)},
                                   {QStringLiteral("txtTotale"), importi},
                                   {QStringLiteral("txtTotaleCliente"), importi},
                                   {QStringLiteral("txtTotaleMese"), importi},
                                   {QStringLiteral("txtTotaleAnno"), importi}});
}
