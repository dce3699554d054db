#include "contracts/frmStampaContrattiPeriodici.h"
#include "ui_frmStampaContrattiPeriodici.h"

#include "contracts/StampeContratti.h"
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

QDate ultimoDelMese(const QDate &d)
{
    return QDate(d.year(), d.month(), 1).addMonths(1).addDays(-1);
}

} // namespace

frmStampaContrattiPeriodici::frmStampaContrattiPeriodici(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStampaContrattiPeriodici>())
{
    ui->setupUi(this);
    preparaStampa();
    for (TextBoxDate *d : {ui->txtDaData, ui->txtAData}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    m_campi->allUscita(ui->txtDaData, [this] {
        if (ui->txtDaData->data().isValid())
            ui->txtAData->setText(TestoData(ultimoDelMese(ui->txtDaData->data())));
    });
    m_campi->alFocus(ui->txtAData, [this] {
        if (!ui->txtAData->data().isValid() && ui->txtDaData->data().isValid())
            ui->txtAData->setText(TestoData(ultimoDelMese(ui->txtDaData->data())));
    });
    for (QLineEdit *c : {ui->txtDaCodCli, ui->txtACodCli}) {
        m_campi->aggiungi(c);
        m_campi->validazione(c,
                             [c] { return CampiGenerazione::validaCodiceCliFor(c, CampiGenerazione::ricercaCliente); });
        CollegaF4(*m_campi, c, CampiGenerazione::ricercaCliente);
    }
    for (QLineEdit *c : {ui->txtDaContratto, ui->txtAContratto}) {
        m_campi->aggiungi(c);
        CollegaF4(c,
                  [](clsRicerca &r, const QString &t) {
                      return r.F4ContrattiPeriodici(t, dbStampeContratti().parametri()).left(10).trimmed();
                  },
                  {});
    }
    m_campi->aggiungi(ui->chkTipoFatturazione);
    connect(ui->chkTipoFatturazione, &QCheckBox::clicked, this, [this] {
        ui->chkTipoFatturazione->setText(
            ui->chkTipoFatturazione->isChecked()
                ? QStringLiteral("Considera solo i contratti non fatturati per il periodo.")
                : QStringLiteral("Considera tutti i contratti in scadenza del periodo."));
    });
    for (QRadioButton *o : {ui->optTipo0, ui->optTipo1}) {
        m_campi->aggiungi(o);
        connect(o, &QRadioButton::toggled, this, [this] { tipoStampa(); });
    }
    statoDelCampo(ui->lblStato);
    Init_Controlli();
    adjustSize();
    CentraForm(this);
}

frmStampaContrattiPeriodici::~frmStampaContrattiPeriodici() = default;

void frmStampaContrattiPeriodici::Init_Controlli()
{
    const QDate oggi = QDate::currentDate();
    ui->txtDaData->setText(TestoData(QDate(oggi.year(), oggi.month(), 1)));
    ui->txtAData->setText(TestoData(ultimoDelMese(oggi)));
    ui->optTipo0->setChecked(true);
    tipoStampa();
    m_campi->accettaValori();
}

void frmStampaContrattiPeriodici::tipoStampa()
{
    const bool scadenze = ui->optTipo1->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{ui->txtDaData, ui->txtAData, ui->chkTipoFatturazione}) {
        if (scadenze)
            ColoraControlliAttivi(w);
        else
            ColoraControlliInattivi(w);
    }
}

bool frmStampaContrattiPeriodici::Verifica_campi_obbligatori()
{
    const auto rifiuta = [this](const QString &testo, QWidget *campo) {
        avvisi().beep();
        mostraAvviso(testo, windowTitle());
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (!ui->txtDaData->data().isValid())
        return rifiuta(QStringLiteral("La data di scadenza iniziale dei contratti è un campo obbligatorio."),
                       ui->txtDaData);
    if (!ui->txtAData->data().isValid())
        return rifiuta(QStringLiteral("La data di scadenza finale dei contratti è un campo obbligatorio."),
                       ui->txtAData);
    return true;
}

bool frmStampaContrattiPeriodici::Stampa()
{
    return ui->optTipo1->isChecked() ? stampaScadenze() : stampaRegistro();
}

bool frmStampaContrattiPeriodici::stampaRegistro()
{
    DatabaseAzienda &db = dbStampeContratti();
    StampeContratti::SelezioneRegistro s;
    s.daContratto = ui->txtDaContratto->text().trimmed();
    s.aContratto = ui->txtAContratto->text().trimmed();
    s.daCliente = ui->txtDaCodCli->text().trimmed();
    s.aCliente = ui->txtACodCli->text().trimmed();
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

bool frmStampaContrattiPeriodici::MakeDatiReportContrattiInScadenza()
{
    DatabaseAzienda &db = dbStampeContratti();
    FattureContratti::Selezione s;
    s.daCliente = ui->txtDaCodCli->text().trimmed().toLongLong();
    const QString a = ui->txtACodCli->text().trimmed();
    if (a.toLongLong() < s.daCliente) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore inferiore al precedente."), windowTitle());
        ui->txtDaCodCli->setFocus(Qt::OtherFocusReason);
        ui->txtDaCodCli->selectAll();
        return false;
    }
    s.aCliente = a.isEmpty() ? 999999 : a.toLongLong();
    if (!ui->txtDaContratto->text().trimmed().isEmpty())
        s.daContratto = ui->txtDaContratto->text().trimmed();
    if (!ui->txtAContratto->text().trimmed().isEmpty())
        s.aContratto = ui->txtAContratto->text().trimmed();
    if (!Verifica_campi_obbligatori())
        return false;
    s.da = ui->txtDaData->data();
    s.a = ui->txtAData->data();
    s.soloNonFatturati = ui->chkTipoFatturazione->isChecked();
    s.soloConImporto = false;
    avvisi().cursoreAttesa(true);
    const auto esito = FattureContratti::CercaScadenze(db, s, [this](const QString &codice) {
        ui->lblStato->setText(QStringLiteral("Elaborazione contratto ") + codice);
    });
    ui->lblStato->clear();
    if (esito && esito->archivioVuoto) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("Archivio 'Contratti periodici' vuoto."), windowTitle());
        return false;
    }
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
