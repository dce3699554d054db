#include "contracts/frmFattureContratti.h"
#include "ui_frmFattureContratti.h"

#include "contracts/FattureContratti.h"
#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "documents/FatturazioneDifferita.h"
#include "documents/ui/CampiGenerazione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QToolBar>
#include <QUrl>

namespace {

DatabaseAzienda &dbFattureContratti()
{
    return Sessione::corrente().database();
}

QDate fineDelMese(const QDate &d)
{
    return QDate(d.year(), d.month(), 1).addMonths(1).addDays(-1);
}

QString ricercaPagamento(clsRicerca &r, const QString &t)
{
    return r.F4Pagamenti(t, dbFattureContratti().parametri());
}

} // namespace

frmFattureContratti::frmFattureContratti(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmFattureContratti>())
{
    ui->setupUi(this);
    const CampiGenerazione::Barra barra = CampiGenerazione::creaBarra(this, "acbControlli", QStringLiteral("Esci"));
    m_barra = barra.barra;
    QAction *riepilogo = aggiungiStrumento(m_barra,
                                           "mnuRiepilogo",
                                           QStringLiteral("Riepilogo"),
                                           "view-list-details",
                                           QStyle::SP_FileDialogListView);
    m_barra->insertAction(barra.esci, riepilogo);
    ImpostaScorciatoieMenu(m_barra);
    connect(barra.ok, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Elabora();
    });
    connect(barra.esci, &QAction::triggered, this, [this] {
        Sessione::corrente().consegna.ModoGenerazione = 0;
        close();
    });
    connect(riepilogo, &QAction::triggered, this, [this] {
        Sessione::corrente().consegna.ModoGenerazione = -1;
        accept();
    });
    suInvio([this] { Elabora(); });
    suEsc([this] {
        Sessione::corrente().consegna.ModoGenerazione = 0;
        close();
    });

    for (TextBoxDate *d : {ui->txtDaData, ui->txtAData, ui->txtDataDoc}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    m_campi->allUscita(ui->txtDaData, [this] { fineMese(); });
    m_campi->alFocus(ui->txtAData, [this] {
        if (!ui->txtAData->data().isValid() && ui->txtDaData->data().isValid())
            ui->txtAData->setText(TestoData(fineDelMese(ui->txtDaData->data())));
    });
    m_campi->alFocus(ui->txtDataDoc, [this] {
        if (!ui->txtDataDoc->data().isValid())
            ui->txtDataDoc->setText(TestoData(QDate::currentDate()));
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
                      return r.F4ContrattiPeriodici(t, dbFattureContratti().parametri()).left(10).trimmed();
                  },
                  {});
    }
    m_campi->aggiungi(ui->txtCodicePagamento);
    m_campi->validazione(ui->txtCodicePagamento, [this] { return validaPagamento(); });
    CollegaF4(*m_campi, ui->txtCodicePagamento, ricercaPagamento);
    m_campi->aggiungi(ui->txtCodiceCausale);
    m_campi->validazione(ui->txtCodiceCausale, [this] { return validaCausale(); });
    CollegaF4(*m_campi, ui->txtCodiceCausale, CampiGenerazione::ricercaCausale);
    m_campi->aggiungi(ui->txtNumeroDoc, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    CampiGenerazione::aggiungiSerie(*m_campi, ui->txtSerieDoc);
    CampiGenerazione::collegaSerieNumero(*m_campi,
                                         ui->txtSerieDoc,
                                         ui->txtNumeroDoc,
                                         ui->txtDataDoc,
                                         m_serieProposta,
                                         [this] { ricalcolaNumero(); });
    m_campi->validazione(ui->txtNumeroDoc, [this] {
        const qint64 n = ui->txtNumeroDoc->text().trimmed().toLongLong();
        if (n > 0)
            ui->txtNumeroDoc->setText(
                QString::number(NumeroFatturaLibero(dbFattureContratti(), n, ui->txtSerieDoc->text().trimmed())));
        return true;
    });
    for (QCheckBox *c : {ui->chkTipoFatturazione, ui->chkSoloContrattiConImportoDiversoZero})
        m_campi->aggiungi(c);
    connect(ui->chkTipoFatturazione, &QCheckBox::clicked, this, [this] { didascaliaTipoFatturazione(); });

    ui->chkTipoFatturazione->setChecked(true);
    ui->chkSoloContrattiConImportoDiversoZero->setChecked(true);
    ui->txtSerieDoc->setText(QStringLiteral(" "));
    Carica_Parametri_Predefiniti();
    const QDate oggi = QDate::currentDate();
    ui->txtDaData->setText(TestoData(QDate(oggi.year(), oggi.month(), 1)));
    ui->txtAData->setText(TestoData(fineDelMese(oggi)));
    ui->txtDataDoc->setText(TestoData(oggi));
    ricalcolaNumero();
    Sessione::corrente().consegna.ModoGenerazione = 0;
    m_campi->accettaValori();
    adjustSize();
    CentraForm(this);
}

frmFattureContratti::~frmFattureContratti() = default;

QAction *frmFattureContratti::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

void frmFattureContratti::didascaliaTipoFatturazione()
{
    ui->chkTipoFatturazione->setText(ui->chkTipoFatturazione->isChecked()
                                         ? QStringLiteral("Considera solo i contratti non fatturati per il periodo.")
                                         : QStringLiteral("Considera tutti i contratti in scadenza del periodo."));
}

void frmFattureContratti::fineMese()
{
    if (ui->txtDaData->data().isValid())
        ui->txtAData->setText(TestoData(fineDelMese(ui->txtDaData->data())));
}

void frmFattureContratti::Carica_Parametri_Predefiniti()
{
    const auto causale = CampiGenerazione::causalePredefinita(dbFattureContratti(),
                                                              QStringLiteral("Codice causale fatture"));
    if (!causale)
        return;
    ui->txtCodiceCausale->setText(*causale);
    (void) validaCausale();
}

qint64 frmFattureContratti::Trova_numero_doc()
{
    return TrovaNumeroFattura(dbFattureContratti(), ui->txtSerieDoc->text().trimmed());
}

void frmFattureContratti::ricalcolaNumero()
{
    ui->txtNumeroDoc->setText(QString::number(Trova_numero_doc()));
}

bool frmFattureContratti::validaPagamento()
{
    QLineEdit *c = ui->txtCodicePagamento;
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    if (ContieneNonCifre(c->text().trimmed()))
        ApriRicercaDaCampo(c, ricercaPagamento, {});
    if (c->text().trimmed().toLongLong() == 0) {
        c->clear();
        ui->txtDesPagamento->clear();
        return true;
    }
    c->setText(FormattaCodice3Cifre(c->text().trimmed()));
    if (!RicercaChiave::esiste(dbFattureContratti(), QStringLiteral("Pagamenti"), RicercaChiave::codice(c->text()))) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice pagamento non in archivio."), windowTitle());
        c->selectAll();
        return false;
    }
    ui->txtDesPagamento->setText(GetDescrizionePagamento(dbFattureContratti(), c->text()));
    return true;
}

bool frmFattureContratti::validaCausale()
{
    return CampiGenerazione::validaCausale(this,
                                           dbFattureContratti(),
                                           {ui->txtCodiceCausale,
                                            ui->txtDescrizioneCausale,
                                            ui->txtSerieDoc,
                                            ui->txtDataDoc},
                                           CampiGenerazione::ricercaCausale,
                                           QStringLiteral("C"),
                                           m_serieProposta);
}

bool frmFattureContratti::Verifica_campi_obbligatori()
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
    if (ui->txtCodiceCausale->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("Il codice causale di magazzino e' un campo obbligatorio."), ui->txtCodiceCausale);
    if (!ui->txtDataDoc->data().isValid())
        return rifiuta(QStringLiteral("La data del documento da generare e' obbligatoria!"), ui->txtDataDoc);
    if (ui->txtNumeroDoc->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("Il numero progressivo del documento da generare e' obbligatorio!"),
                       ui->txtNumeroDoc);
    return true;
}

void frmFattureContratti::Elabora()
{
    DatabaseAzienda &db = dbFattureContratti();
    if (GetPagamentoContantiAzienda(db).trimmed().isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impostare in paramentri azienda il 'Codice di pagamento contanti', impossibile "
                                    "continuare."),
                     windowTitle());
        return;
    }
    FattureContratti::Selezione s;
    s.daCliente = ui->txtDaCodCli->text().trimmed().toLongLong();
    const QString a = ui->txtACodCli->text().trimmed();
    if (a.toLongLong() < s.daCliente) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore inferiore al precedente."), windowTitle());
        ui->txtDaCodCli->setFocus(Qt::OtherFocusReason);
        ui->txtDaCodCli->selectAll();
        return;
    }
    s.aCliente = a.isEmpty() ? 999999 : a.toLongLong();
    if (!ui->txtDaContratto->text().trimmed().isEmpty())
        s.daContratto = ui->txtDaContratto->text().trimmed();
    if (!ui->txtAContratto->text().trimmed().isEmpty())
        s.aContratto = ui->txtAContratto->text().trimmed();
    if (!Verifica_campi_obbligatori())
        return;
    s.da = ui->txtDaData->data();
    s.a = ui->txtAData->data();
    s.soloNonFatturati = ui->chkTipoFatturazione->isChecked();
    s.soloConImporto = ui->chkSoloContrattiConImportoDiversoZero->isChecked();

    avvisi().cursoreAttesa(true);
    const auto esito = FattureContratti::CercaScadenze(db, s, [this](const QString &codice) {
        ui->stbStato->setText(QStringLiteral("Elaborazione contratto ") + codice);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    ui->stbStato->clear();
    avvisi().cursoreAttesa(false);
    if (!esito) {
        erroreNonGestito(db.ultimoErrore(), windowTitle());
        return;
    }
    if (esito->archivioVuoto) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Archivio 'Contratti periodici' vuoto."), windowTitle());
        return;
    }
    const QString log = Ambiente::cartellaProgramma() + QLatin1Char('/') + FattureContratti::NomeLog();
    if (!FattureContratti::ScriviLog(log, esito->log)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile scrivere il file ") + log + QLatin1Char('.'), windowTitle());
        return;
    }
    if (!esito->log.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(log));

    const QString serie = ui->txtSerieDoc->text().trimmed();
    ui->txtNumeroDoc->setText(
        QString::number(NumeroFatturaLibero(db, ui->txtNumeroDoc->text().trimmed().toLongLong(), serie)));
    QList<FattureContratti::Scadenza> scadenze = esito->scadenze;
    const int fatture = FattureContratti::Numera(db, scadenze, ui->txtNumeroDoc->text().trimmed().toLongLong(), serie);
    if (fatture == 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Nessun documento da elaborare."), windowTitle());
        ricalcolaNumero();
        return;
    }
    if (avvisi().domanda(QStringLiteral("Possono essere generate n. ") + QString::number(fatture)
                             + QStringLiteral(" fatture.\nProcede con la loro generazione?"),
                         windowTitle(),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::Si)
        != Avvisi::Risposta::Si) {
        ricalcolaNumero();
        return;
    }
    const QString cartella = CartellaPiani(db, Sessione::corrente().CodiceAziendaAttiva);
    auto blocco = std::make_unique<BloccoPiano>(cartella, TipoPiano::FatturaContratto);
    if (!blocco->acquisisci())
        return;
    FattureContratti::DatiPiano d;
    d.serie = ui->txtSerieDoc->text().trimmed();
    d.dataDocumento = ui->txtDataDoc->Text();
    d.causale = ui->txtCodiceCausale->text().trimmed();
    d.descrizioneCausale = ui->txtDescrizioneCausale->text();
    d.pagamento = ui->txtCodicePagamento->text().trimmed();
    d.fineIntervallo = ui->txtAData->Text();
    if (!ScriviPiano(cartella, TipoPiano::FatturaContratto, FattureContratti::RighePiano(scadenze, d)))
        return;
    Sessione::corrente().consegna.ModoGenerazione = 1;
    m_blocco = std::move(blocco);
    accept();
}
