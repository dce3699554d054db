/*
 * Drives the stock card print: it collects dates, items and deposits, checks them against the last
 * definitive print and hands them to SchedeArticoli, which builds the cards and prints them. A
 * test run uses the filters as typed; a definitive one works on a proposed period with the other
 * filters emptied and then marks the printed movements. Definitive print and unlock take the same
 * hold from the engine and release it before they return. Both also reread m_ultima when they
 * succeed, because the overlap checks and the proposed dates rest on it.
 */
#include "warehouse/frmSchedeArticoli.h"
#include "ui_frmSchedeArticoli.h"

#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "warehouse/ui/CampiStampaMagazzino.h"

#include <QAction>
#include <QToolBar>

namespace {

DatabaseAzienda &dbSchede()
{
    return Sessione::corrente().database();
}

const QString Sovrapposizione = QStringLiteral(
    "Attenzione. Il periodo di stampa è in sovrapposizione con la data ultima stampa.");

} // namespace

frmSchedeArticoli::frmSchedeArticoli(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmSchedeArticoli>())
    , m_motore(dbSchede())
{
    ui->setupUi(this);
    preparaStampa();
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *sblocca = aggiungiStrumento(m_barra,
                                         "mnuSblocca",
                                         QStringLiteral("Sblocca"),
                                         "document-edit",
                                         QStyle::SP_DialogResetButton);
    // QWidget::insertAction first takes an action already on the bar out of its old place, so the
    // button is moved before the exit one and not doubled.
    m_barra->insertAction(strumentoPerNome(m_barra, QStringLiteral("mnuEsci")), sblocca);
    connect(sblocca, &QAction::triggered, this, [this] {
        // A toolbar click need not take the focus from the field being typed in, so that field is
        // validated by hand before its date is read.
        if (m_campi->validaCampoAttivo())
            Sblocca();
    });
    registraStrumenti(this,
                      {strumentoPerNome(m_barra, QStringLiteral("mnuStampa")),
                       sblocca,
                       strumentoPerNome(m_barra, QStringLiteral("mnuEsci"))});
    using A = GestoreCampi::Aspetto;
    codiceArchivio(ui->txtDaDeposito, CampoDeposito(ui->txtDesDaDeposito, ui->lblDaDeposito));
    codiceArchivio(ui->txtADeposito, CampoDeposito(ui->txtDesADeposito, ui->lblADeposito));
    IntervalloArticoli articoli = IntervalloArticoliDi(*ui);
    articoli.aMaiuscolo = true;
    CollegaIntervalloArticoli(*m_campi, articoli, this);
    // The lambda copies d, since the loop variable is gone by the time the check runs.
    for (TextBoxDate *d : {ui->txtDaData, ui->txtAData}) {
        m_campi->aggiungi(d, A::Proprio);
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    // The casts give the braced list one element type; radio buttons and a check box would not
    // deduce a common one.
    for (QWidget *w : {static_cast<QWidget *>(ui->optTipo_0),
                       static_cast<QWidget *>(ui->optTipo_1),
                       static_cast<QWidget *>(ui->chkAncheMerceTerzi)})
        m_campi->aggiungi(w, A::Proprio);
    for (QWidget *w : {ui->txtDaDescrizioneArticolo,
                       ui->txtADescrizioneArticolo,
                       ui->txtDesDaDeposito,
                       ui->txtDesADeposito,
                       ui->txtUltimaStampa})
        ColoreControlloInattivo(w);
    // clicked fires also on the option already chosen, so clicking it again runs impostaTipo and
    // resets the dates.
    connect(ui->optTipo_0, &QRadioButton::clicked, this, [this] { impostaTipo(); });
    connect(ui->optTipo_1, &QRadioButton::clicked, this, [this] { impostaTipo(); });
    statoDelCampo(ui->stbStato);
    PrimoCampoAllApertura(this, ui->optTipo_0);
    setWindowTitle(QStringLiteral("Stampa schede articoli"));
    // Must come before impostaTipo, which proposes the period from m_ultima when the definitive
    // option is already checked.
    Carica_Parametri_Predefiniti();
    impostaTipo();
}

frmSchedeArticoli::~frmSchedeArticoli() = default;

bool frmSchedeArticoli::definitiva() const
{
    return ui->optTipo_1->isChecked();
}

// With no earlier definitive print m_ultima is invalid: the field shows the empty mask, and both
// the overlap checks and the proposal are skipped.
void frmSchedeArticoli::Carica_Parametri_Predefiniti()
{
    m_ultima = m_motore.dataUltimaStampa();
    ui->txtUltimaStampa->setText(m_ultima.isValid() ? TestoData(m_ultima) : QStringLiteral("__/__/____"));
}

// Blanks the dates on each call, but the item and deposit filters only for a definitive print. The
// end date is the one input field here that is not turned inactive, so a proposed period can still
// be shortened or extended.
void frmSchedeArticoli::impostaTipo()
{
    const bool d = definitiva();
    ui->fraDate->setTitle(d ? QStringLiteral("Periodo proposto") : QStringLiteral("Periodo di stampa"));
    ui->txtDaData->setText(QString());
    ui->txtAData->setText(QString());
    for (QLineEdit *c : {ui->txtDaCodiceArticolo,
                         ui->txtACodiceArticolo,
                         ui->txtDaDeposito,
                         ui->txtADeposito,
                         ui->txtDaDescrizioneArticolo,
                         ui->txtADescrizioneArticolo,
                         ui->txtDesDaDeposito,
                         ui->txtDesADeposito})
        if (d)
            c->clear();
    for (QWidget *w : {static_cast<QWidget *>(ui->txtDaData),
                       static_cast<QWidget *>(ui->txtDaCodiceArticolo),
                       static_cast<QWidget *>(ui->txtACodiceArticolo),
                       static_cast<QWidget *>(ui->txtDaDeposito),
                       static_cast<QWidget *>(ui->txtADeposito),
                       static_cast<QWidget *>(ui->chkAncheMerceTerzi)}) {
        if (d)
            ColoraControlliInattivi(w);
        else
            ColoraControlliAttivi(w);
    }
    if (d)
        ui->chkAncheMerceTerzi->setChecked(false);
    // Sblocca reads its date from txtDaData, which the definitive type makes inactive and fills
    // with its own proposal, so the button is on for the test type only.
    strumentoPerNome(m_barra, QStringLiteral("mnuSblocca"))->setEnabled(!d);
    if (d)
        Proponi_DaData_AData();
}

// Before the first definitive print nothing is proposed: both dates stay blank and the user has to
// type the end date, which Stampa requires.
void frmSchedeArticoli::Proponi_DaData_AData()
{
    if (!definitiva() || !m_ultima.isValid())
        return;
    const auto [da, a] = SchedeArticoli::Proponi_DaData_AData(m_ultima);
    ui->txtDaData->setText(TestoData(da));
    ui->txtAData->setText(TestoData(a));
}

void frmSchedeArticoli::rifiuta(const QString &testo, QWidget *campo, bool errore)
{
    avvisi().beep();
    if (errore)
        mostraErrore(testo, windowTitle());
    else
        mostraAvviso(testo, windowTitle());
    campo->setFocus(Qt::OtherFocusReason);
}

// Checks come first, then the hold for a definitive print, then build, print and marking. A return
// before the hold has nothing to undo; after it the code runs down to the one release at the end,
// so an early return added in between would leave the hold taken.
bool frmSchedeArticoli::Stampa()
{
    const bool d = definitiva();
    const QDate da = ui->txtDaData->data();
    const QDate a = ui->txtAData->data();
    if (d && !a.isValid()) {
        rifiuta(QStringLiteral("Campo obbligatorio."), ui->txtAData);
        return false;
    }
    for (QLineEdit *c : {ui->txtDaCodiceArticolo, ui->txtACodiceArticolo, ui->txtDaDeposito, ui->txtADeposito})
        c->setText(c->text().trimmed());
    // An empty from-date is the earliest date: before any last print.
    const QDate inizio = da.isValid() ? da : QDate(1899, 12, 30);
    // The comparison is strict: with a last print of 31/03 a start of 30/03 is refused and 31/03
    // passes.
    if (m_ultima.isValid() && inizio < m_ultima) {
        rifiuta(Sovrapposizione, ui->txtDaData, true);
        return false;
    }
    if (da.isValid() && a.isValid() && da > a) {
        rifiuta(QStringLiteral("Valore inferiore al precedente."), ui->txtAData);
        return false;
    }
    const QString daDep = ui->txtDaDeposito->text();
    const QString aDep = ui->txtADeposito->text();
    // Text order, not numeric: from "9" to "10" is refused because '1' sorts before '9'. A start
    // without an end is refused too, as the empty string sorts first; an empty start skips the
    // check.
    if (!daDep.isEmpty() && aDep < daDep) {
        rifiuta(QStringLiteral("Valore inferiore al precedente."), ui->txtADeposito);
        return false;
    }
    // The end has to lie after the last print: with 31/03 as the last one, 31/03 is refused and
    // 01/04 accepted.
    if (d && m_ultima.isValid() && a <= m_ultima) {
        rifiuta(Sovrapposizione, ui->txtAData, true);
        return false;
    }
    SelezioneSchede s;
    s.da = da;
    s.a = a;
    s.daArticolo = ui->txtDaCodiceArticolo->text();
    s.aArticolo = ui->txtACodiceArticolo->text();
    s.daDeposito = daDep;
    s.aDeposito = aDep;
    s.merceTerzi = ui->chkAncheMerceTerzi->isChecked();
    s.definitiva = d;
    const QString postazione = Sessione::corrente().IdPostazione;
    if (d && !m_motore.prendiDefinitiva(postazione))
        return false;
    QList<RigaStampata> stampati;
    // Count of failed statements before the work starts. A different count after the print means
    // that something failed on the way, even if the engine calls returned true.
    const quint64 fallite = IstruzioniFallite();
    avvisi().cursoreAttesa(true);
    // Only a definitive print asks for the list of printed movements, which
    // Aggiorna_Stampato_Schede marks later; a test run passes null.
    const bool fatto = m_motore.MakeSchede(postazione, s, d ? &stampati : nullptr, [this](const QString &t) {
        ui->stbStato->setText(t);
    });
    avvisi().cursoreAttesa(false);
    // The item selection tells its steps in the program's band: the last one is over.
    MessaggioBarraStato();
    bool ok = false;
    if (!fatto) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore non gestito: ") + QString::number(dbSchede().ultimoErrore().numero)
                         + QLatin1Char(' ') + dbSchede().ultimoErrore().descrizione,
                     QStringLiteral("Metodo MakeSchede"));
    } else if (m_motore.StampaReportSchedeArticoli(postazione, da, a, this)) {
        ok = true;
        // Marked only once delivered: a cancelled or failed print marks nothing, nor one whose
        // reads failed on the way (a card printed without a value it should show).
        if (d && IstruzioniFallite() != fallite) {
            ok = false;
            avvisi().beep();
            mostraAvviso(QStringLiteral("Errore durante la stampa definitiva: nessun movimento è stato segnato."),
                         windowTitle());
        } else if (d) {
            ok = m_motore.Aggiorna_Stampato_Schede(stampati, a);
            if (!ok && dbSchede().ultimoErrore())
                erroreNonGestito(dbSchede().ultimoErrore(), windowTitle());
            // Done even when the marking failed, so that the window shows the date the engine now
            // gives and proposes the next period from it.
            Carica_Parametri_Predefiniti();
            Proponi_DaData_AData();
        }
    }
    if (d)
        m_motore.lasciaDefinitiva(postazione);
    return ok;
}

// With no valid date, or a No to the question, it ends before taking the hold and changes nothing.
void frmSchedeArticoli::Sblocca()
{
    const QDate da = ui->txtDaData->data();
    if (!da.isValid()) {
        rifiuta(QStringLiteral(
                    "Campo obbligatorio.\nIndicare data fino a cui sbloccare la stampa definitiva sulle schede "
                    "articoli."),
                ui->txtDaData);
        return;
    }
    if (!chiediSiNo(QStringLiteral(
                        "Sei sicuro di voler rendere nuovamente stampabili su schede i movimenti dalla data ")
                        + TestoData(da) + QStringLiteral("?"),
                    windowTitle(),
                    false))
        return;
    // The definitive print's hold: an unlock never runs beside a definitive print.
    const QString postazione = Sessione::corrente().IdPostazione;
    if (!m_motore.prendiDefinitiva(postazione))
        return;
    const bool fatto = m_motore.Sblocca(da);
    // Copied before the hold is released: any statement run by lasciaDefinitiva on the same
    // database could replace the last error.
    const ErroreDb errore = dbSchede().ultimoErrore();
    m_motore.lasciaDefinitiva(postazione);
    if (!fatto) {
        erroreNonGestito(errore, windowTitle());
        return;
    }
    Carica_Parametri_Predefiniti();
}
