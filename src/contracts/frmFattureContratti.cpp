/*
 * Collects the choices for invoicing due periodic contracts (contract selection, document date,
 * number, series, causale and payment) and turns them into a plan written to a folder. The
 * constructor registers the fields with their checks and fills in the defaults; confirming runs
 * Elabora, which searches the due contracts, writes a log, numbers the invoices, asks for consent
 * and writes the plan under a lock. The outcome leaves through the dialog result together with the
 * session's ModoGenerazione: 1 after a plan is written, -1 when the summary is requested, 0 when
 * the user leaves. A caller needs both, since 1 and -1 both accept the dialog.
 */
#include "contracts/frmFattureContratti.h"
#include "ui_frmFattureContratti.h"

#include "contracts/FattureContratti.h"
#include "contracts/ui/SelezioneContratti.h"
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

// Shared by F4 on the payment field and by validaPagamento, which opens the same search when the
// text is not a number.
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
    // Triggering a toolbar action or its shortcut does not by itself take the focus from the field
    // being edited, so that field's check has to be run here before its value is used.
    connect(barra.ok, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Elabora();
    });
    connect(barra.esci, &QAction::triggered, this, [this] {
        Sessione::corrente().consegna.ModoGenerazione = 0;
        close();
    });
    // Accepts without any plan having been written: -1 is what tells this case from a finished
    // generation.
    connect(riepilogo, &QAction::triggered, this, [this] {
        Sessione::corrente().consegna.ModoGenerazione = -1;
        accept();
    });
    suInvio([this] { Elabora(); });
    suEsc([this] {
        Sessione::corrente().consegna.ModoGenerazione = 0;
        close();
    });

    SelezioneContratti::collega(*m_campi, campiSelezione());
    m_campi->aggiungi(ui->txtDataDoc, GestoreCampi::Aspetto::Proprio);
    m_campi->validazione(ui->txtDataDoc, [this] { return VerificaDataCampo(ui->txtDataDoc); });
    // Today's date is proposed only when the field holds no valid date, so returning to the field
    // keeps a date already typed.
    m_campi->alFocus(ui->txtDataDoc, [this] {
        if (!ui->txtDataDoc->data().isValid())
            ui->txtDataDoc->setText(TestoData(QDate::currentDate()));
    });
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
    // Replaces a positive number with the one NumeroFatturaLibero gives for the current series.
    // Empty text converts to 0 and is let through, so the user can move on;
    // Verifica_campi_obbligatori refuses the empty field later.
    m_campi->validazione(ui->txtNumeroDoc, [this] {
        const qint64 n = ui->txtNumeroDoc->text().trimmed().toLongLong();
        if (n > 0)
            ui->txtNumeroDoc->setText(
                QString::number(NumeroFatturaLibero(dbFattureContratti(), n, ui->txtSerieDoc->text().trimmed())));
        return true;
    });
    m_campi->aggiungi(ui->chkSoloContrattiConImportoDiversoZero);

    ui->chkTipoFatturazione->setChecked(true);
    ui->chkSoloContrattiConImportoDiversoZero->setChecked(true);
    // The series is trimmed wherever this class reads it for numbering or for the plan, so this
    // blank counts as no series.
    ui->txtSerieDoc->setText(QStringLiteral(" "));
    Carica_Parametri_Predefiniti();
    SelezioneContratti::meseCorrente(campiSelezione());
    ui->txtDataDoc->setText(TestoData(QDate::currentDate()));
    // Has to follow the default causale: its check is handed the series field, and the number is
    // worked out from the series.
    ricalcolaNumero();
    // Clears what an earlier run may have left in the session, so closing the window from its
    // title bar also reads as 0.
    Sessione::corrente().consegna.ModoGenerazione = 0;
    m_campi->accettaValori();
    adjustSize();
    CentraForm(this);
}

// Defined here, where the generated Ui class is complete, because the owning pointer needs the
// full type to delete it.
frmFattureContratti::~frmFattureContratti() = default;

// The values are matched by position, so their order must follow the members of Campi. The same
// set serves to connect the fields, to propose the current month and to read the selection in
// Elabora.
SelezioneContratti::Campi frmFattureContratti::campiSelezione() const
{
    return {ui->txtDaData,
            ui->txtAData,
            ui->txtDaCodCli,
            ui->txtACodCli,
            ui->txtDaContratto,
            ui->txtAContratto,
            ui->chkTipoFatturazione};
}

QAction *frmFattureContratti::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

// With no default configured the causale stays empty and the user must enter one before
// generating. The check's result is ignored on purpose: a default that fails it does not keep the
// window from opening.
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

// Overwrites whatever number is in the field, typed ones included. Besides the opening and the
// series link, Elabora calls it when no invoice is due or the user declines.
void frmFattureContratti::ricalcolaNumero()
{
    ui->txtNumeroDoc->setText(QString::number(Trova_numero_doc()));
}

// The payment is optional: an empty or zero code clears both fields and passes. While a search is
// in progress the check passes at once, without touching the field.
bool frmFattureContratti::validaPagamento()
{
    QLineEdit *c = ui->txtCodicePagamento;
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    if (ContieneNonCifre(c->text().trimmed()))
        ApriRicercaDaCampo(c, ricercaPagamento, {});
    // The text is read again because the search may have changed it. If it still is not a number,
    // for example "abc", the conversion gives 0 and the field is cleared and accepted.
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

// Stops at the first missing value and moves the focus to it, so one message appears at a time.
// The payment is not checked here because it may be left empty.
bool frmFattureContratti::Verifica_campi_obbligatori()
{
    const auto rifiuta = [this](const QString &testo, QWidget *campo) {
        avvisi().beep();
        mostraAvviso(testo, windowTitle());
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (ui->txtCodiceCausale->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("Il codice causale di magazzino e' un campo obbligatorio."), ui->txtCodiceCausale);
    if (!ui->txtDataDoc->data().isValid())
        return rifiuta(QStringLiteral("La data del documento da generare e' obbligatoria!"), ui->txtDataDoc);
    if (ui->txtNumeroDoc->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("Il numero progressivo del documento da generare e' obbligatorio!"),
                       ui->txtNumeroDoc);
    return true;
}

// Each return before the final accept leaves the window open and ModoGenerazione as it was, so the
// user can correct the fields and try again.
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
    auto selezione = SelezioneContratti::leggi(this, campiSelezione());
    if (!selezione || !Verifica_campi_obbligatori())
        return;
    FattureContratti::Selezione &s = *selezione;
    s.soloConImporto = ui->chkSoloContrattiConImportoDiversoZero->isChecked();

    avvisi().cursoreAttesa(true);
    // The callback shows progress during the search. Excluding user input lets the status bar
    // repaint while keeping a click or Enter from starting a second Elabora inside this one.
    auto esito = FattureContratti::CercaScadenze(db, s, [this](const QString &codice) {
        ui->stbStato->setText(QStringLiteral("Elaborazione contratto ") + codice);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // The status text and the wait cursor are restored before the result is examined, so the error
    // return does not leave them behind.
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
    // The log is written even when it has no entries, but opened only when it has some. A failed
    // write stops the run before any numbering.
    if (!FattureContratti::ScriviLog(log, esito->log)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile scrivere il file ") + log + QLatin1Char('.'), windowTitle());
        return;
    }
    if (!esito->log.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(log));

    const QString serie = ui->txtSerieDoc->text().trimmed();
    // The number may have been taken since the field was checked, so it is looked up again right
    // before numbering. If the field says 120 and the lookup returns 123, numbering starts from
    // 123.
    ui->txtNumeroDoc->setText(
        QString::number(NumeroFatturaLibero(db, ui->txtNumeroDoc->text().trimmed().toLongLong(), serie)));
    FattureContratti::Scadenze &scadenze = esito->scadenze;
    // Must come before RighePiano, which builds the plan from the same scadenze object passed
    // here. A count of 0 means that contracts exist but none gives an invoice, unlike the empty
    // archive handled above.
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
    // The lock is acquired before the plan is written. Until the write succeeds it belongs to this
    // local pointer, so a failed write destroys it on return.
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
    // Set only once the plan is on disk, and before accept, so the caller finds it when the dialog
    // returns. Moving the lock into the member keeps it alive after this method ends.
    Sessione::corrente().consegna.ModoGenerazione = 1;
    m_blocco = std::move(blocco);
    accept();
}
