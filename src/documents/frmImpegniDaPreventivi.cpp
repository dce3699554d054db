#include "documents/frmImpegniDaPreventivi.h"
#include "ui_frmImpegniDaPreventivi.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "documents/ImpegniDaPreventivi.h"
#include "documents/NumerazioneDocumenti.h"
#include "documents/TipiDocumento.h"
#include "documents/ui/CampiGenerazione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "rules/SerieDocumenti.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QToolBar>

namespace impegni_da_preventivi_finestra {

const QString RifPrezziNetti = QStringLiteral("Impegni da preventivi prezzi netto sconti");

DatabaseAzienda &dbImpegni()
{
    return Sessione::corrente().database();
}

QString ricercaClientePreventivi(clsRicerca &r, const QString &t)
{
    return r.F4CliFor(t, dbImpegni().parametri(), QStringLiteral("C"));
}

QString ricercaCausalePreventivi(clsRicerca &r, const QString &t)
{
    return r.F4CauMag(t, dbImpegni().parametri(), {});
}

const TipoDocumento &tipoImpegno()
{
    return *TrovaTipoDocumento(QStringLiteral("IMPEGNO"));
}

} // namespace impegni_da_preventivi_finestra

using namespace impegni_da_preventivi_finestra;

frmImpegniDaPreventivi::frmImpegniDaPreventivi(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmImpegniDaPreventivi>())
{
    ui->setupUi(this);
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *ok = aggiungiStrumento(m_barra, "mnuOk", QStringLiteral("&Elabora"), "system-run-symbolic");
    QAction *esci = aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("Esci"), "application-exit-symbolic");
    layout()->setMenuBar(m_barra);
    ImpostaScorciatoieMenu(m_barra);
    connect(ok, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Elabora();
    });
    connect(esci, &QAction::triggered, this, [this] {
        Sessione::corrente().consegna.ModoGenerazione = 0;
        close();
    });
    suEsc([this] { close(); });

    for (TextBoxDate *d : {ui->txtDaData, ui->txtAData}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    m_campi->aggiungi(ui->txtDataDoc, GestoreCampi::Aspetto::Proprio);
    m_campi->alFocus(ui->txtDataDoc, [this] {
        if (!ui->txtDataDoc->data().isValid())
            ui->txtDataDoc->setText(TestoData(QDate::currentDate()));
    });
    m_campi->validazione(ui->txtDataDoc, [this] { return VerificaDataCampo(ui->txtDataDoc); });
    for (QLineEdit *c : {ui->txtDaNumero, ui->txtANumero})
        m_campi->aggiungi(c, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    m_campi->aggiungi(ui->txtDaSerie);
    m_campi->validazione(ui->txtDaSerie, [this] {
        ui->txtDaSerie->setText(ui->txtDaSerie->text().trimmed().toUpper());
        return true;
    });
    for (QLineEdit *c : {ui->txtDaCodCli, ui->txtACodCli}) {
        m_campi->aggiungi(c);
        m_campi->validazione(c, [this, c] { return validaCliente(c); });
        CollegaF4(*m_campi, c, ricercaClientePreventivi);
    }
    CollegaEtichettaF4(ui->lblDaCodCli, ui->txtDaCodCli);
    CollegaEtichettaF4(ui->lblACodCli, ui->txtACodCli);
    m_campi->aggiungi(ui->cmbStatoRighe);
    m_campi->aggiungi(ui->txtCodiceCausale);
    m_campi->validazione(ui->txtCodiceCausale, [this] { return validaCausale(); });
    CollegaF4(*m_campi, ui->txtCodiceCausale, ricercaCausalePreventivi);
    CollegaEtichettaF4(ui->lblCodiceCausale, ui->txtCodiceCausale);
    m_campi->aggiungi(ui->txtSerieDoc);
    m_campi->alFocus(ui->txtSerieDoc, [this] {
        ui->txtSerieDoc->setText(ui->txtSerieDoc->text().trimmed());
        if (ui->txtSerieDoc->text().isEmpty())
            ui->txtSerieDoc->setText(EspandiMascheraNumero(m_serieProposta, ui->txtDataDoc->Text()));
    });
    m_campi->validazione(ui->txtSerieDoc, [this] {
        ui->txtSerieDoc->setText(ui->txtSerieDoc->text().trimmed().toUpper());
        return true;
    });
    connect(ui->txtSerieDoc, &QLineEdit::textChanged, this, [this] { ricalcolaNumero(); });
    m_campi->aggiungi(ui->txtNumeroDoc, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    m_campi->alFocus(ui->txtNumeroDoc, [this] {
        if (ui->txtNumeroDoc->text().trimmed().isEmpty())
            ricalcolaNumero();
    });
    m_campi->validazione(ui->txtNumeroDoc, [this] {
        const auto n = NumeroDocumentoLibero(dbImpegni(),
                                             tipoImpegno(),
                                             ui->txtNumeroDoc->text().trimmed().toLongLong(),
                                             ui->txtSerieDoc->text().trimmed());
        if (n)
            ui->txtNumeroDoc->setText(QString::number(*n));
        return true;
    });
    m_campi->aggiungi(ui->chkPrezziNettoSconti);
    // F4 on the quote's number or series: the quote lookup fills both.
    altriTasti([this](QKeyEvent *e) {
        if (e->key() != Qt::Key_F4 || !(ui->txtDaNumero->hasFocus() || ui->txtDaSerie->hasFocus()))
            return false;
        cercaPreventivo();
        return true;
    });

    Sessione::corrente().consegna.ModoGenerazione = 0;
    Carica_Parametri_Predefiniti();
    Init_Controlli();
    ui->chkPrezziNettoSconti->setChecked(LeggiRiferimento(RifPrezziNetti, QStringLiteral("0")).trimmed()
                                         == QLatin1String("1"));
    m_campi->accettaValori();
    adjustSize();
    CentraForm(this);
}

frmImpegniDaPreventivi::~frmImpegniDaPreventivi()
{
    scriviImpostazioni();
}

QAction *frmImpegniDaPreventivi::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

void frmImpegniDaPreventivi::closeEvent(QCloseEvent *e)
{
    scriviImpostazioni();
    DialogoBase::closeEvent(e);
}

void frmImpegniDaPreventivi::scriviImpostazioni()
{
    if (m_impostazioniScritte || !dbImpegni().aperto())
        return;
    m_impostazioniScritte = true;
    (void) ScriviRiferimento(RifPrezziNetti,
                             ui->chkPrezziNettoSconti->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmImpegniDaPreventivi::Carica_Parametri_Predefiniti()
{
    const auto r = RicercaChiave::primoRecord(dbImpegni(),
                                              QStringLiteral("Tabella Azienda"),
                                              {QStringLiteral("Codice causale impegni")});
    if (!r)
        return;
    ui->txtCodiceCausale->setText(r->VT(0));
    (void) validaCausale();
}

void frmImpegniDaPreventivi::Init_Controlli()
{
    ui->cmbStatoRighe->clear();
    ui->cmbStatoRighe->addItems({QStringLiteral("Righe confermate"), QStringLiteral("Tutte le righe")});
    ui->cmbStatoRighe->setCurrentIndex(0);
    ricalcolaNumero();
    ui->txtDataDoc->setText(TestoData(QDate::currentDate()));
}

qint64 frmImpegniDaPreventivi::Trova_numero_doc()
{
    return ProponiNumeroDocumento(dbImpegni(), tipoImpegno(), ui->txtSerieDoc->text().trimmed()).value_or(1);
}

void frmImpegniDaPreventivi::ricalcolaNumero()
{
    ui->txtNumeroDoc->setText(QString::number(Trova_numero_doc()));
}

void frmImpegniDaPreventivi::cercaPreventivo()
{
    Sessione::corrente().consegna.RicercaInCorso = true;
    const DocumentoScelto d = OggettoRicerca().F4DocVe(QString(), dbImpegni().parametri(), QStringLiteral("P"));
    Sessione::corrente().consegna.RicercaInCorso = false;
    if (!d.scelto())
        return;
    ui->txtDaSerie->setText(d.KeyDoc.mid(6, 6).trimmed());
    ui->txtDaNumero->setText(d.KeyDoc.mid(0, 6).trimmed());
}

bool frmImpegniDaPreventivi::validaCliente(QLineEdit *campo)
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    if (ContieneNonCifre(campo->text().trimmed()))
        ApriRicercaDaCampo(campo, ricercaClientePreventivi, {});
    const QString t = campo->text().trimmed();
    if (!t.isEmpty() && !ContieneNonCifre(t))
        campo->setText(QStringLiteral("%1").arg(t.toLongLong(), 6, 10, QLatin1Char('0')));
    return true;
}

bool frmImpegniDaPreventivi::validaCausale()
{
    return CampiGenerazione::validaCausale(this,
                                           dbImpegni(),
                                           {ui->txtCodiceCausale,
                                            ui->txtDescrizioneCausale,
                                            ui->txtSerieDoc,
                                            ui->txtDataDoc},
                                           ricercaCausalePreventivi,
                                           QStringLiteral("C"),
                                           m_serieProposta);
}

bool frmImpegniDaPreventivi::Verifica_campi_obbligatori()
{
    return CampiGenerazione::campiObbligatori(this, ui->txtCodiceCausale, ui->txtDataDoc, ui->txtNumeroDoc);
}

void frmImpegniDaPreventivi::Elabora()
{
    if (!Verifica_campi_obbligatori())
        return;
    Sessione &sessione = Sessione::corrente();
    const QString cartella = CartellaPiani(dbImpegni(), sessione.CodiceAziendaAttiva);
    auto blocco = std::make_unique<BloccoPiano>(cartella, TipoPiano::ImpegnoDaPreventivo);
    if (!blocco->acquisisci())
        return;
    SelezioneImpegniDaPreventivi s;
    s.daData = ui->txtDaData->data();
    s.aData = ui->txtAData->data();
    s.daNumero = ui->txtDaNumero->text();
    s.aNumero = ui->txtANumero->text();
    s.serie = ui->txtDaSerie->text();
    s.daCliente = ui->txtDaCodCli->text();
    s.aCliente = ui->txtACodCli->text();
    s.tutteLeRighe = ui->cmbStatoRighe->currentIndex() != 0;
    s.causale = ui->txtCodiceCausale->text().trimmed();
    s.descrizioneCausale = ui->txtDescrizioneCausale->text();
    s.serieImpegni = ui->txtSerieDoc->text().trimmed();
    s.dataImpegni = ui->txtDataDoc->Text();
    s.prezziNetti = ui->chkPrezziNettoSconti->isChecked();
    const auto libero = NumeroDocumentoLibero(dbImpegni(),
                                              tipoImpegno(),
                                              ui->txtNumeroDoc->text().trimmed().toLongLong(),
                                              s.serieImpegni);
    if (libero)
        ui->txtNumeroDoc->setText(QString::number(*libero));
    s.numero = ui->txtNumeroDoc->text().trimmed().toLongLong();
    m_campi->accettaValori();

    avvisi().cursoreAttesa(true);
    std::optional<int> impegni;
    if (libero)
        impegni = PianificaImpegniDaPreventivi(dbImpegni(), cartella, s);
    avvisi().cursoreAttesa(false);
    if (!impegni) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore non gestito. Codice: ") + QString::number(dbImpegni().ultimoErrore().numero),
                     windowTitle());
        return;
    }
    const int quanti = impegni.value_or(0);
    if (quanti == 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Nessun preventivo da elaborare."), windowTitle());
        ricalcolaNumero();
        return;
    }
    avvisi().beep();
    if (avvisi().domanda(QStringLiteral("Possono essere generati n. ") + QString::number(quanti)
                             + QStringLiteral(" impegni.\nProcede con la loro generazione?"),
                         windowTitle(),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::Si)
        != Avvisi::Risposta::Si) {
        ricalcolaNumero();
        return;
    }
    ui->stbStato->clear();
    sessione.consegna.ModoGenerazione = 1;
    m_blocco = std::move(blocco);
    accept();
}
