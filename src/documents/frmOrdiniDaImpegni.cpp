#include "documents/frmOrdiniDaImpegni.h"
#include "ui_frmOrdiniDaImpegni.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "documents/NumerazioneDocumenti.h"
#include "documents/OrdiniDaImpegni.h"
#include "documents/TipiDocumento.h"
#include "documents/ui/CampiGenerazione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "rules/SerieDocumenti.h"

#include <QAction>
#include <QKeyEvent>
#include <QLayout>
#include <QToolBar>

namespace ordini_da_impegni_finestra {

DatabaseAzienda &dbOrdini()
{
    return Sessione::corrente().database();
}

QString ricercaClienteOrdini(clsRicerca &r, const QString &t)
{
    return r.F4CliFor(t, dbOrdini().parametri(), QStringLiteral("C"));
}

QString ricercaFornitoreOrdini(clsRicerca &r, const QString &t)
{
    return r.F4CliFor(t, dbOrdini().parametri(), QStringLiteral("F"));
}

QString ricercaCausaleOrdini(clsRicerca &r, const QString &t)
{
    return r.F4CauMag(t, dbOrdini().parametri(), {});
}

const TipoDocumento &tipoOrdine()
{
    return *TrovaTipoDocumento(QStringLiteral("ORDINE"));
}

} // namespace ordini_da_impegni_finestra

using namespace ordini_da_impegni_finestra;

frmOrdiniDaImpegni::frmOrdiniDaImpegni(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmOrdiniDaImpegni>())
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

    m_campi->aggiungi(ui->txtCodiceCausalePartenza);
    m_campi->validazione(ui->txtCodiceCausalePartenza, [this] { return validaCausalePartenza(); });
    CollegaF4(*m_campi, ui->txtCodiceCausalePartenza, ricercaCausaleOrdini);
    CollegaEtichettaF4(ui->lblCodiceCausalePartenza, ui->txtCodiceCausalePartenza);
    for (QLineEdit *c : {ui->txtDaCodCli, ui->txtACodCli}) {
        m_campi->aggiungi(c);
        m_campi->validazione(c, [this, c] { return validaCodice(c, QStringLiteral("C")); });
        CollegaF4(*m_campi, c, ricercaClienteOrdini);
    }
    CollegaEtichettaF4(ui->lblDaCodCli, ui->txtDaCodCli);
    CollegaEtichettaF4(ui->lblACodCli, ui->txtACodCli);
    for (QLineEdit *c : {ui->txtDaNumero, ui->txtANumero})
        m_campi->aggiungi(c, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    m_campi->aggiungi(ui->txtDaSerie);
    m_campi->validazione(ui->txtDaSerie, [this] {
        ui->txtDaSerie->setText(ui->txtDaSerie->text().trimmed().toUpper());
        return true;
    });
    for (TextBoxDate *d : {ui->txtDaData, ui->txtAData}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    m_campi->aggiungi(ui->cmbStatoRighe);
    m_campi->aggiungi(ui->txtCodiceCausale);
    m_campi->validazione(ui->txtCodiceCausale, [this] { return validaCausale(); });
    CollegaF4(*m_campi, ui->txtCodiceCausale, ricercaCausaleOrdini);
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
        const auto n = NumeroDocumentoLibero(dbOrdini(),
                                             tipoOrdine(),
                                             ui->txtNumeroDoc->text().trimmed().toLongLong(),
                                             ui->txtSerieDoc->text().trimmed());
        if (n)
            ui->txtNumeroDoc->setText(QString::number(*n));
        return true;
    });
    for (TextBoxDate *d : {ui->txtDataDoc, ui->txtDataEvasione}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        m_campi->alFocus(d, [d] {
            if (!d->data().isValid())
                d->setText(TestoData(QDate::currentDate()));
        });
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    m_campi->aggiungi(ui->txtCliForStandard);
    m_campi->validazione(ui->txtCliForStandard,
                         [this] { return validaCodice(ui->txtCliForStandard, QStringLiteral("F")); });
    CollegaF4(*m_campi, ui->txtCliForStandard, ricercaFornitoreOrdini);
    CollegaEtichettaF4(ui->lblCliForStandard, ui->txtCliForStandard);
    // F4 on the commitment's number or series: the commitment lookup fills both.
    altriTasti([this](QKeyEvent *e) {
        if (e->key() != Qt::Key_F4 || !(ui->txtDaNumero->hasFocus() || ui->txtDaSerie->hasFocus()))
            return false;
        cercaImpegno();
        return true;
    });

    Sessione::corrente().consegna.ModoGenerazione = 0;
    Carica_Parametri_Predefiniti();
    Init_Controlli();
    m_campi->accettaValori();
    adjustSize();
    CentraForm(this);
}

frmOrdiniDaImpegni::~frmOrdiniDaImpegni() = default;

QAction *frmOrdiniDaImpegni::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

void frmOrdiniDaImpegni::Carica_Parametri_Predefiniti()
{
    const auto r = RicercaChiave::primoRecord(dbOrdini(),
                                              QStringLiteral("Tabella Azienda"),
                                              {QStringLiteral("Codice causale ordini")});
    if (!r)
        return;
    ui->txtCodiceCausale->setText(r->VT(0));
    (void) validaCausale();
}

void frmOrdiniDaImpegni::Init_Controlli()
{
    ui->cmbStatoRighe->clear();
    ui->cmbStatoRighe->addItems({QStringLiteral("Righe confermate"), QStringLiteral("Tutte le righe")});
    ui->cmbStatoRighe->setCurrentIndex(0);
    ricalcolaNumero();
    ui->txtDataDoc->setText(TestoData(QDate::currentDate()));
}

qint64 frmOrdiniDaImpegni::Trova_numero_doc()
{
    return ProponiNumeroDocumento(dbOrdini(), tipoOrdine(), ui->txtSerieDoc->text().trimmed()).value_or(1);
}

void frmOrdiniDaImpegni::ricalcolaNumero()
{
    ui->txtNumeroDoc->setText(QString::number(Trova_numero_doc()));
}

void frmOrdiniDaImpegni::cercaImpegno()
{
    Sessione::corrente().consegna.RicercaInCorso = true;
    const DocumentoScelto d = OggettoRicerca().F4DocVe(QString(), dbOrdini().parametri(), QStringLiteral("I"));
    Sessione::corrente().consegna.RicercaInCorso = false;
    if (!d.scelto())
        return;
    ui->txtDaSerie->setText(d.KeyDoc.mid(6, 6).trimmed());
    ui->txtDaNumero->setText(d.KeyDoc.mid(0, 6).trimmed());
}

bool frmOrdiniDaImpegni::validaCodice(QLineEdit *campo, const QString &tipo)
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    if (ContieneNonCifre(campo->text().trimmed()))
        ApriRicercaDaCampo(campo, tipo == QLatin1String("F") ? ricercaFornitoreOrdini : ricercaClienteOrdini, {});
    const QString t = campo->text().trimmed();
    if (!t.isEmpty() && !ContieneNonCifre(t))
        campo->setText(QStringLiteral("%1").arg(t.toLongLong(), 6, 10, QLatin1Char('0')));
    return true;
}

bool frmOrdiniDaImpegni::validaCausalePartenza()
{
    QLineEdit *c = ui->txtCodiceCausalePartenza;
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    if (ContieneNonCifre(c->text().trimmed()))
        ApriRicercaDaCampo(c, ricercaCausaleOrdini, {});
    c->setText(FormattaCodice3CifreBis(c->text().trimmed()));
    if (c->text().isEmpty()) {
        ui->txtDescrizioneCausalePartenza->clear();
        return true;
    }
    if (!EsisteCausaleMagazzino(dbOrdini(), c->text())) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice causale di magazzino non in archivio."), windowTitle());
        c->selectAll();
        return false;
    }
    ui->txtDescrizioneCausalePartenza->setText(GetDescrizioneCausale(dbOrdini(), c->text()));
    return true;
}

bool frmOrdiniDaImpegni::validaCausale()
{
    return CampiGenerazione::validaCausale(this,
                                           dbOrdini(),
                                           {ui->txtCodiceCausale,
                                            ui->txtDescrizioneCausale,
                                            ui->txtSerieDoc,
                                            ui->txtDataDoc},
                                           ricercaCausaleOrdini,
                                           QStringLiteral("F"),
                                           m_serieProposta);
}

bool frmOrdiniDaImpegni::Verifica_campi_obbligatori()
{
    if (!CampiGenerazione::campiObbligatori(this, ui->txtCodiceCausale, ui->txtDataDoc, ui->txtNumeroDoc))
        return false;
    const auto rifiuta = [this](const QString &testo, QWidget *campo) {
        avvisi().beep();
        mostraAvviso(testo, windowTitle());
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (!ui->txtDataEvasione->data().isValid())
        return rifiuta(QStringLiteral("La data di evasione per i documenti da generare e' obbligatoria."),
                       ui->txtDataEvasione);
    if (ui->txtCliForStandard->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("Il codice del fornitore standard è obbligatorio ed utilizzato per tutti gli "
                                      "articoli senza fornitore primario."),
                       ui->txtCliForStandard);
    return true;
}

void frmOrdiniDaImpegni::Elabora()
{
    if (!Verifica_campi_obbligatori())
        return;
    Sessione &sessione = Sessione::corrente();
    SelezioneOrdiniDaImpegni s;
    s.daCliente = ui->txtDaCodCli->text();
    s.aCliente = ui->txtACodCli->text();
    s.daNumero = ui->txtDaNumero->text();
    s.aNumero = ui->txtANumero->text();
    s.daData = ui->txtDaData->data();
    s.aData = ui->txtAData->data();
    s.serie = ui->txtDaSerie->text();
    s.causale = ui->txtCodiceCausalePartenza->text();
    s.numero = ui->txtNumeroDoc->text().trimmed().toLongLong();
    s.serieOrdini = ui->txtSerieDoc->text().trimmed();
    s.dataOrdini = ui->txtDataDoc->data();
    s.causaleOrdini = ui->txtCodiceCausale->text().trimmed();
    s.dataEvasione = ui->txtDataEvasione->data();
    s.fornitoreStandard = ui->txtCliForStandard->text().trimmed();
    s.finestra = qint64(effectiveWinId() & 0x7fffffff);
    m_campi->accettaValori();

    avvisi().cursoreAttesa(true);
    const bool preparate = PreparaGenerazioneDocumenti(dbOrdini(), s, sessione.IdPostazione);
    std::optional<int> ordini;
    if (preparate)
        ordini = GetNumeroDocGenerabili(dbOrdini(), sessione.IdPostazione);
    avvisi().cursoreAttesa(false);
    if (!ordini) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore non gestito. Codice: ") + QString::number(dbOrdini().ultimoErrore().numero),
                     windowTitle());
        return;
    }
    const int quanti = ordini.value_or(0);
    if (quanti == 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Nessun impegno da elaborare."), windowTitle());
        ricalcolaNumero();
        return;
    }
    avvisi().beep();
    if (avvisi().domanda(QStringLiteral("Possono essere generati n. ") + QString::number(quanti)
                             + QStringLiteral(" ordni.\nProcede con la loro generazione?"),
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
    accept();
}
