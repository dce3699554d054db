/*
 * Gathers the quotes to turn into commitments and the data of the new documents, then plans them
 * and asks for confirmation. The causal code proposes the series, and the number follows from the
 * series for the "IMPEGNO" document type. Elabora takes the plan lock, settles a free number, lets
 * the planner write into the plan folder and reports how many commitments would result. Once
 * confirmed, the session mode and the lock are handed to the caller; the net price option is saved
 * once when the dialog ends.
 */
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
#include <QLayout>
#include <QToolBar>

namespace impegni_da_preventivi_finestra {

// The constructor and scriviImpostazioni share this key; a different text would lose the saved
// choice.
const QString RifPrezziNetti = QStringLiteral("Impegni da preventivi prezzi netto sconti");

DatabaseAzienda &dbImpegni()
{
    return Sessione::corrente().database();
}

// The lookup result is dereferenced directly, so "IMPEGNO" must stay among the known document
// types. Numbering and the free number check both go through this one definition.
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
    const CampiGenerazione::Barra barra = CampiGenerazione::creaBarra(this, "acbControlli", QStringLiteral("Esci"));
    m_barra = barra.barra;
    // A click on the toolbar validates the field being edited first, and a refused value stops the
    // run there.
    connect(barra.ok, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Elabora();
    });
    connect(barra.esci, &QAction::triggered, this, [this] {
        Sessione::corrente().consegna.ModoGenerazione = 0;
        close();
    });
    suEsc([this] { close(); });

    for (TextBoxDate *d : {ui->txtDaData, ui->txtAData}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    m_campi->aggiungi(ui->txtDataDoc, GestoreCampi::Aspetto::Proprio);
    // Entering the field fills in today only if no valid date is there, so a date already chosen
    // survives.
    m_campi->alFocus(ui->txtDataDoc, [this] {
        if (!ui->txtDataDoc->data().isValid())
            ui->txtDataDoc->setText(TestoData(QDate::currentDate()));
    });
    m_campi->validazione(ui->txtDataDoc, [this] { return VerificaDataCampo(ui->txtDataDoc); });
    // Digits only: the document number further down gets the same filter because Elabora converts
    // it with toLongLong.
    for (QLineEdit *c : {ui->txtDaNumero, ui->txtANumero})
        m_campi->aggiungi(c, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    CampiGenerazione::aggiungiSerie(*m_campi, ui->txtDaSerie);
    for (QLineEdit *c : {ui->txtDaCodCli, ui->txtACodCli}) {
        m_campi->aggiungi(c);
        m_campi->validazione(c,
                             [c] { return CampiGenerazione::validaCodiceCliFor(c, CampiGenerazione::ricercaCliente); });
        CollegaF4(*m_campi, c, CampiGenerazione::ricercaCliente);
    }
    CollegaEtichettaF4(ui->lblDaCodCli, ui->txtDaCodCli);
    CollegaEtichettaF4(ui->lblACodCli, ui->txtACodCli);
    m_campi->aggiungi(ui->cmbStatoRighe);
    m_campi->aggiungi(ui->txtCodiceCausale);
    m_campi->validazione(ui->txtCodiceCausale, [this] { return validaCausale(); });
    CollegaF4(*m_campi, ui->txtCodiceCausale, CampiGenerazione::ricercaCausale);
    CollegaEtichettaF4(ui->lblCodiceCausale, ui->txtCodiceCausale);
    CampiGenerazione::aggiungiSerie(*m_campi, ui->txtSerieDoc);
    m_campi->aggiungi(ui->txtNumeroDoc, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    CampiGenerazione::collegaSerieNumero(*m_campi,
                                         ui->txtSerieDoc,
                                         ui->txtNumeroDoc,
                                         ui->txtDataDoc,
                                         m_serieProposta,
                                         [this] { ricalcolaNumero(); });
    CampiGenerazione::collegaNumeroLibero(*m_campi, ui->txtNumeroDoc, ui->txtSerieDoc, tipoImpegno());
    m_campi->aggiungi(ui->chkPrezziNettoSconti);
    altriTasti(CampiGenerazione::tastoRicercaPartenza(ui->txtDaSerie, ui->txtDaNumero, QStringLiteral("P")));

    // Set before anything else can end the dialog, so closing it by any route short of a confirmed
    // run leaves no mode from an earlier run.
    Sessione::corrente().consegna.ModoGenerazione = 0;
    // The causal code has to be loaded before Init_Controlli, which proposes the number for the
    // series that the code has put in the field.
    Carica_Parametri_Predefiniti();
    Init_Controlli();
    // Only a stored "1" ticks the box; a missing setting reads as "0".
    ui->chkPrezziNettoSconti->setChecked(LeggiRiferimento(RifPrezziNetti, QStringLiteral("0")).trimmed()
                                         == QLatin1String("1"));
    m_campi->accettaValori();
    adjustSize();
    CentraForm(this);
}

// Saves the option when no close event came before; after one, the flag makes this call do
// nothing.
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
    // A closed database leaves the flag unset, so the second of the two callers can still write.
    if (m_impostazioniScritte || !dbImpegni().aperto())
        return;
    m_impostazioniScritte = true;
    (void) ScriviRiferimento(RifPrezziNetti,
                             ui->chkPrezziNettoSconti->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// A missing default leaves the causal code empty, to be typed by the user; a stored one passes
// through the same validation as typed input.
void frmImpegniDaPreventivi::Carica_Parametri_Predefiniti()
{
    const auto causale = CampiGenerazione::causalePredefinita(dbImpegni(), QStringLiteral("Codice causale impegni"));
    if (!causale)
        return;
    ui->txtCodiceCausale->setText(*causale);
    (void) validaCausale();
}

void frmImpegniDaPreventivi::Init_Controlli()
{
    CampiGenerazione::riempiStatoRighe(ui->cmbStatoRighe);
    ricalcolaNumero();
    ui->txtDataDoc->setText(TestoData(QDate::currentDate()));
}

// Reads the series from the field, so it must be called after the series has changed. If no number
// can be proposed, numbering starts at 1.
qint64 frmImpegniDaPreventivi::Trova_numero_doc()
{
    return ProponiNumeroDocumento(dbImpegni(), tipoImpegno(), ui->txtSerieDoc->text().trimmed()).value_or(1);
}

void frmImpegniDaPreventivi::ricalcolaNumero()
{
    ui->txtNumeroDoc->setText(QString::number(Trova_numero_doc()));
}

// The shared check receives the four fields it works on, the counterpart "C" that the causal code
// is held to, and m_serieProposta, which the series link set up in the constructor also uses.
bool frmImpegniDaPreventivi::validaCausale()
{
    return CampiGenerazione::validaCausale(this,
                                           dbImpegni(),
                                           {ui->txtCodiceCausale,
                                            ui->txtDescrizioneCausale,
                                            ui->txtSerieDoc,
                                            ui->txtDataDoc},
                                           CampiGenerazione::ricercaCausale,
                                           QStringLiteral("C"),
                                           m_serieProposta);
}

bool frmImpegniDaPreventivi::Verifica_campi_obbligatori()
{
    return CampiGenerazione::campiObbligatori(this, ui->txtCodiceCausale, ui->txtDataDoc, ui->txtNumeroDoc);
}

// The order matters: required fields, lock, free number, plan, confirmation. Returning at any step
// before the end destroys the local lock and leaves the mode at 0.
void frmImpegniDaPreventivi::Elabora()
{
    if (!Verifica_campi_obbligatori())
        return;
    Sessione &sessione = Sessione::corrente();
    const QString cartella = CartellaPiani(dbImpegni(), sessione.CodiceAziendaAttiva);
    auto blocco = std::make_unique<BloccoPiano>(cartella, TipoPiano::ImpegnoDaPreventivo);
    if (!blocco->acquisisci())
        return;
    // The range bounds are passed as typed, so empty ones reach the planner as empty text and no
    // default is written into the fields.
    SelezioneImpegniDaPreventivi s;
    s.daData = ui->txtDaData->data();
    s.aData = ui->txtAData->data();
    s.daNumero = ui->txtDaNumero->text();
    s.aNumero = ui->txtANumero->text();
    s.serie = ui->txtDaSerie->text();
    s.daCliente = ui->txtDaCodCli->text();
    s.aCliente = ui->txtACodCli->text();
    // Index 0 restricts the run by row state; any other index takes all the rows.
    s.tutteLeRighe = ui->cmbStatoRighe->currentIndex() != 0;
    s.causale = ui->txtCodiceCausale->text().trimmed();
    s.descrizioneCausale = ui->txtDescrizioneCausale->text();
    s.serieImpegni = ui->txtSerieDoc->text().trimmed();
    s.dataImpegni = ui->txtDataDoc->Text();
    s.prezziNetti = ui->chkPrezziNettoSconti->isChecked();
    // An empty result means that the lookup failed. The typed number then stays in the field and
    // planning is skipped below.
    const auto libero = NumeroDocumentoLibero(dbImpegni(),
                                              tipoImpegno(),
                                              ui->txtNumeroDoc->text().trimmed().toLongLong(),
                                              s.serieImpegni);
    if (libero)
        ui->txtNumeroDoc->setText(QString::number(*libero));
    // Read back from the field after the replacement, so the plan and the screen agree: if 12 was
    // typed and 15 is the free number, the plan starts from 15.
    s.numero = ui->txtNumeroDoc->text().trimmed().toLongLong();
    m_campi->accettaValori();

    avvisi().cursoreAttesa(true);
    // Stays empty both when the number lookup fails and when planning fails, so one error branch
    // serves the two cases. A count of 0 is not an error and goes on to the confirmation.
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
    // Takes the count as well as the texts, one for nothing to process and one for the question.
    // If it returns false the number is proposed again, because the field may hold one adjusted
    // for this attempt.
    if (!CampiGenerazione::confermaGenerazione(this,
                                               *impegni,
                                               QStringLiteral("Nessun preventivo da elaborare."),
                                               QStringLiteral("Possono essere generati n. ") + QString::number(*impegni)
                                                   + QStringLiteral(" impegni.\nProcede con la loro generazione?"))) {
        ricalcolaNumero();
        return;
    }
    ui->stbStato->clear();
    // The mode and the lock are set together just before accept, so a caller that finds mode 1 can
    // also collect the lock with prendiBlocco.
    sessione.consegna.ModoGenerazione = 1;
    m_blocco = std::move(blocco);
    accept();
}
