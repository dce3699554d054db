/*
 * Edits the exchange rates of one day at a time, in a grid with one row for each currency.
 * Choosing a date and then entering the grid loads that day; typed keys reach the rate cells
 * through the event filter, not through the table's own editors. Three flags hold the state
 * together: m_dati says that the rates for the typed date have been requested, m_variato that
 * there are unsaved edits, and m_inVerifica that the code itself is moving the current cell.
 * m_dataCaricata remembers the day the rates on show belong to, and moving on, starting afresh or
 * closing goes through the save first.
 */
#include "masterdata/frmStoricoCambi.h"
#include "ui_frmStoricoCambi.h"

#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/Finestre.h"
#include "core/ui/StrumentiFinestra.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

namespace {

const QString MascheraVuota = QStringLiteral("__/__/____");

// Heading cells are enabled but not selectable, because the headings are an ordinary row of the
// grid. The caller passes the item to setItem, and the table then owns it.
QTableWidgetItem *cella(const QString &testo, bool intestazione = false)
{
    auto *i = new QTableWidgetItem(testo);
    i->setFlags(intestazione ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (intestazione) {
        QFont f = i->font();
        f.setBold(true);
        i->setFont(f);
        i->setBackground(QApplication::palette().button());
    }
    return i;
}

} // namespace

frmStoricoCambi::frmStoricoCambi(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmStoricoCambi>())
    , m_motore(Sessione::corrente().database())
    , m_campi(new GestoreCampi(this))
{
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    // The tool bar comes from this call, so creaStrumenti must follow it.
    m_barra = preparaFinestraMdi(this, QStringLiteral("frmStoricoCambi"), QStringLiteral("Cambi"), contenuto);
    creaStrumenti();
    m_motore.titoloErrori = didascalia();

    m_campi->aggiungi(ui->txtData, GestoreCampi::Aspetto::Proprio);
    m_campi->alFocus(ui->txtData, [this] { entrataData(); });
    m_campi->validazione(ui->txtData, [this] { return validaData(); });
    // Any change to the date makes the loaded rates stale; clearing the flag makes the next entry
    // into the grid load them again.
    connect(ui->txtData, &TextBoxDate::Change, this, [this] { m_dati = false; });
    ui->grdTabella->installEventFilter(this);
    connect(ui->grdTabella, &QTableWidget::currentCellChanged, this, [this](int, int, int rigaPrima, int colPrima) {
        // A rate that is no number keeps its cell.
        if (m_inVerifica || colPrima != ColonnaCambio || cellaValida(rigaPrima))
            return;
        // setCurrentCell raises this same signal again. Without the flag, the move back would be
        // checked as a new departure and could repeat the message.
        m_inVerifica = true;
        ui->grdTabella->setCurrentCell(rigaPrima, colPrima);
        m_inVerifica = false;
    });
    ImpostaGriglia();
}

frmStoricoCambi::~frmStoricoCambi() = default;

void frmStoricoCambi::creaStrumenti()
{
    struct Def
    {
        const char *nome;
        const char *testo;
        const char *icona;
        QStyle::StandardPixmap riserva;
        void (frmStoricoCambi::*f)();
    };
    const Def def[] = {
        {"mnuPrecedente", "Precedente", "go-previous", QStyle::SP_ArrowLeft, &frmStoricoCambi::Precedente},
        {"mnuSuccessivo", "Successivo", "go-next", QStyle::SP_ArrowRight, &frmStoricoCambi::Successivo},
        {"mnuNuovo", "Nuovo", "document-new", QStyle::SP_FileIcon, &frmStoricoCambi::Nuovo},
        {"mnuCancella", "Cancella", "edit-delete", QStyle::SP_TrashIcon, &frmStoricoCambi::Cancella},
    };
    QList<QAction *> tutti;
    for (const Def &d : def) {
        QAction *a = aggiungiStrumento(m_barra, d.nome, QString::fromUtf8(d.testo), d.icona, d.riserva);
        // The method pointer is copied because d refers to the local table, which is gone by the
        // time the tool is used. Only mnuNuovo gets a check to run beforehand; the other tools
        // pass an empty function.
        const auto f = d.f;
        std::function<bool()> valida;
        if (QByteArray(d.nome) == "mnuNuovo")
            valida = [this] { return ValidateControls(); };
        collegaStrumento(this, a, valida, [this, f] { (this->*f)(); });
        tutti << a;
    }
    tutti << aggiungiEsci(m_barra, this);
    registraStrumenti(this, tutti);
}

// Callers use the result without testing it, so the names they ask for must be those given in
// creaStrumenti.
QAction *frmStoricoCambi::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

QTableWidget *frmStoricoCambi::griglia() const
{
    return ui->grdTabella;
}

void frmStoricoCambi::stato(const QString &testo)
{
    MessaggioBarraStato(testo);
}

QDate frmStoricoCambi::dataDigitata() const
{
    return ui->txtData->data();
}

// Rebuilds the grid with the heading row alone, dropping the currencies as well as their rates.
// CaricaValute has to follow before the grid can be used. The table's own editing is turned off
// because tastoGriglia handles the typing.
void frmStoricoCambi::ImpostaGriglia()
{
    QTableWidget *g = ui->grdTabella;
    g->clear();
    g->setColumnCount(5);
    g->setRowCount(1);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setFont(QFont(QStringLiteral("Arial Narrow"), font().pointSize()));
    const int larghezze[] = {400, 500, 700, 1500, 1000};
    const char *titoli[] = {"", "Val", "Simbolo", "Descrizione", "Cambio"};
    for (int c = 0; c < 5; ++c) {
        g->setColumnWidth(c, daTwips(larghezze[c]));
        g->setItem(0, c, cella(QString::fromUtf8(titoli[c]), true));
    }
}

// A failed read and an empty archive give different messages, but both leave just the heading row.
// Otherwise currency i goes to row i + 1: three currencies make four rows, numbered 1 to 3 in the
// first column. The rate cells stay empty until caricaCambi fills them.
void frmStoricoCambi::CaricaValute()
{
    const auto valute = m_motore.valute();
    if (!valute) {
        erroreNonGestito(Sessione::corrente().database().ultimoErrore(), didascalia());
        return;
    }
    if (valute->isEmpty()) {
        mostraAvviso(QStringLiteral("Archivio valute vuoto."), didascalia());
        return;
    }
    QTableWidget *g = ui->grdTabella;
    g->setRowCount(1 + int(valute->size()));
    for (int i = 0; i < valute->size(); ++i) {
        const auto &v = valute->at(i);
        g->setItem(i + 1, 0, cella(QString::number(i + 1)));
        g->setItem(i + 1, 1, cella(v.codice));
        g->setItem(i + 1, 2, cella(v.simbolo));
        g->setItem(i + 1, 3, cella(v.descrizione));
        auto *c = cella(QString());
        c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(i + 1, ColonnaCambio, c);
    }
}

void frmStoricoCambi::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A window can be shown many times, for example after being hidden; the setup below must run
    // once or it would wipe the rates on show.
    if (m_aperta)
        return;
    m_aperta = true;
    move(daTwips(200), daTwips(200));
    QTimer::singleShot(0, this, [this] { MostraContenutoIntero(this); });
    CaricaValute();
    SalvaAbilitazioniInTag(this);
    m_variato = false;
    stato(QString());
    ui->txtData->setFocus(Qt::OtherFocusReason);
    // The focus may already be inside the date field, with no new entry to announce it.
    // entrataData only sets the status text and the tools, so running it twice changes nothing.
    if (QApplication::focusWidget() && ui->txtData->isAncestorOf(QApplication::focusWidget()))
        entrataData();
}

// While the date is being chosen one can move between days but not save or delete. caricaCambi
// turns those two tools on once a day has been loaded.
void frmStoricoCambi::entrataData()
{
    stato(QStringLiteral(" Indicare la data di cambio"));
    for (const char *n : {"mnuPrecedente", "mnuSuccessivo"})
        strumento(QLatin1String(n))->setEnabled(true);
    for (const char *n : {"mnuCancella", "mnuNuovo"})
        strumento(QLatin1String(n))->setEnabled(false);
}

bool frmStoricoCambi::validaData()
{
    if (!VerificaDataCampo(ui->txtData))
        return false;
    bool annulla = false;
    VerificaData(ui->txtData, annulla);
    if (annulla)
        return false;
    const QDate d = dataDigitata();
    // The question is asked only when the date really moves away from the loaded day. Typing the
    // same day again keeps the edits, and an empty date passes without a question.
    if (m_variato && d.isValid() && d != m_dataCaricata)
        return chiediSalvataggioCambi();
    return true;
}

// True means that the caller may go on: nothing was changed, the edits were given up, or they were
// saved. Cancel and a failed save both give false. Giving up the edits only lowers the flag; the
// typed rates stay in the grid until the next load.
bool frmStoricoCambi::chiediSalvataggioCambi()
{
    if (!m_variato)
        return true;
    avvisi().beep();
    const auto r = avvisi().domanda(QStringLiteral("I dati sono stati modificati.\nVuoi salvare?"),
                                    didascalia(),
                                    Avvisi::Pulsanti::SiNoAnnulla,
                                    Avvisi::Icona::Domanda,
                                    Avvisi::Risposta::Si);
    if (r == Avvisi::Risposta::Annulla)
        return false;
    if (r == Avvisi::Risposta::No) {
        m_variato = false;
        return true;
    }
    return Salva_Record();
}

void frmStoricoCambi::entrataGriglia()
{
    if (!dataDigitata().isValid()) {
        avvisi().beep();
        ui->txtData->setEnabled(true);
        // The focus is sent back from the event loop because this runs while the grid is still
        // handling its own focus event.
        QTimer::singleShot(0, this, [this] { ui->txtData->setFocus(Qt::OtherFocusReason); });
        return;
    }
    if (!m_dati) {
        // Set before loading, since a message shown by caricaCambi can hand the focus back to the
        // grid and would otherwise start the load again.
        m_dati = true;
        caricaCambi();
    }
    stato(ui->grdTabella->statusTip());
}

// Fills the rate column for the typed date. If the read fails, it returns before touching the
// cells, m_dataCaricata or m_variato, so an earlier day's rates still belong to their own date.
void frmStoricoCambi::caricaCambi()
{
    QTableWidget *g = ui->grdTabella;
    ColoraControlliInattivi(ui->txtData, false);
    ui->txtData->setEnabled(true);
    avvisi().cursoreAttesa(true);
    const QDate d = dataDigitata();
    QStringList codici;
    // One entry is added for each row even when a cell is missing, so that row r always matches
    // codici.at(r - 1) below.
    for (int r = 1; r < g->rowCount(); ++r)
        codici << (g->item(r, 1) ? g->item(r, 1)->text() : QString());
    const auto cambi = m_motore.carica(d, codici, TokenFinestra(this, Sessione::corrente().database()));
    avvisi().cursoreAttesa(false);
    if (!cambi) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore non gestito, codice: ")
                         + QString::number(Sessione::corrente().database().ultimoErrore().numero),
                     didascalia());
        return;
    }
    m_inVerifica = true;
    for (int r = 1; r < g->rowCount(); ++r) {
        // A currency with no rate for the day, or with a null one, gets an empty cell and not a
        // number.
        const QVariant v = cambi->value(codici.at(r - 1));
        if (QTableWidgetItem *c = g->item(r, ColonnaCambio))
            c->setText(v.isValid() && !v.isNull() ? TestoNumero(v.toDouble()) : QString());
    }
    // From here on Salva_Record writes to this day, even if another date is typed later.
    m_dataCaricata = d;
    m_variato = false;
    if (g->rowCount() > 1)
        g->setCurrentCell(1, ColonnaCambio);
    m_inVerifica = false;
    for (const char *n : {"mnuNuovo", "mnuCancella"})
        strumento(QLatin1String(n))->setEnabled(true);
}

// The heading row, a row of -1 (no current cell) and a missing cell count as valid, so callers can
// pass the current row untested. It shows the message itself; callers only decide where the focus
// goes.
bool frmStoricoCambi::cellaValida(int riga)
{
    QTableWidgetItem *c = ui->grdTabella->item(riga, ColonnaCambio);
    if (riga < 1 || !c || StoricoCambi::cambioValido(c->text()))
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Inserire un valore numerico valido."), didascalia());
    return false;
}

// Returns true when the key is dealt with here and false when the grid should have it. Movement
// keys pass through, Shift+Tab goes back to the date if the rate is valid, and the rest is turned
// into a character code for KeyGrigliaEdit.
bool frmStoricoCambi::tastoGriglia(QKeyEvent *e)
{
    QTableWidget *g = ui->grdTabella;
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return false; // the grid moves
    case Qt::Key_Backtab:
        if (cellaValida(g->currentRow()))
            ui->txtData->setFocus(Qt::BacktabFocusReason);
        return true;
    default:
        break;
    }
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false; // the tools' shortcuts
    int codice = 0;
    switch (e->key()) {
    case Qt::Key_Backspace:
        codice = 8;
        break;
    case Qt::Key_Tab:
        codice = 9;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        codice = 13;
        break;
    default:
        if (e->text().size() == 1)
            codice = e->text().at(0).unicode();
    }
    // Keys that carry no single character, such as Shift alone or the function keys, are left to
    // the grid.
    if (codice == 0)
        return false;
    // Digits, comma and minus are accepted along with the control codes: "7" gives 55 and goes on,
    // while "." gives 46 and only beeps. Outside the rate column even an accepted key is refused.
    const bool ammesso = codice == 8 || codice == 9 || codice == 10 || codice == 13 || codice == ',' || codice == '-'
                         || (codice >= '0' && codice <= '9');
    if (g->currentColumn() != ColonnaCambio || !ammesso) {
        avvisi().beep();
        return true;
    }
    QTableWidgetItem *c = g->item(g->currentRow(), ColonnaCambio);
    // The text is kept so that a key that alters nothing does not mark the day as changed.
    const QString prima = c ? c->text() : QString();
    KeyGrigliaEdit(g, codice);
    c = g->item(g->currentRow(), ColonnaCambio);
    if (c && c->text() != prima)
        m_variato = true;
    return true;
}

// Entering the grid is what triggers loading, and the focus event still goes on to the table
// afterwards. A key press is held back only when tastoGriglia has used it.
bool frmStoricoCambi::eventFilter(QObject *o, QEvent *e)
{
    if (o == ui->grdTabella) {
        if (e->type() == QEvent::FocusIn)
            entrataGriglia();
        else if (e->type() == QEvent::KeyPress && tastoGriglia(static_cast<QKeyEvent *>(e)))
            return true;
    }
    return QWidget::eventFilter(o, e);
}

// The grid is not among the fields registered in m_campi, so its current rate is checked apart.
bool frmStoricoCambi::ValidateControls()
{
    if (ui->grdTabella->hasFocus())
        return cellaValida(ui->grdTabella->currentRow());
    return m_campi->validaCampoAttivo();
}

bool frmStoricoCambi::Verifica_campi_obbligatori()
{
    // Either date will do, because Salva_Record falls back from the loaded day to the typed one.
    if (dataDigitata().isValid() || m_dataCaricata.isValid())
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("La data e' un campo obbligatorio."), didascalia());
    ui->txtData->setFocus(Qt::OtherFocusReason);
    return false;
}

bool frmStoricoCambi::Salva_Record()
{
    QTableWidget *g = ui->grdTabella;
    // The loaded day comes first. If the rates of one day are edited and the next day is then
    // typed, the edits are still saved under the day they were made for.
    const QDate d = m_dataCaricata.isValid() ? m_dataCaricata : dataDigitata();
    if (!d.isValid())
        return false;
    QList<StoricoCambi::Cambio> cambi;
    for (int r = 1; r < g->rowCount(); ++r) {
        // Every row is checked before anything is written. The first bad rate stops the save and
        // becomes the current cell.
        if (!cellaValida(r)) {
            g->setFocus(Qt::OtherFocusReason);
            g->setCurrentCell(r, ColonnaCambio);
            return false;
        }
        cambi.append({g->item(r, 1) ? g->item(r, 1)->text() : QString(),
                      g->item(r, ColonnaCambio) ? g->item(r, ColonnaCambio)->text() : QString()});
    }
    if (m_motore.salva(d, cambi, TokenFinestra(this, Sessione::corrente().database())) != StoricoCambi::Esito::Salvato)
        return false;
    // Reached only after a successful write, so a failed save leaves the edits marked as pending.
    m_variato = false;
    return true;
}

// m_dati is cleared after the date. m_variato is left alone, so callers reset it themselves and
// then reload the currencies.
void frmStoricoCambi::Azzera_Campi()
{
    ui->txtData->setText(QString());
    ImpostaGriglia();
    m_dataCaricata = QDate();
    m_dati = false;
}

void frmStoricoCambi::Nuovo()
{
    if (!Verifica_campi_obbligatori())
        return;
    avvisi().cursoreAttesa(true);
    // The day is saved whether or not anything was changed. If that fails, the form keeps its
    // contents.
    const bool ok = Salva_Record();
    avvisi().cursoreAttesa(false);
    if (!ok)
        return;
    Azzera_Campi();
    ColoreControlloAttivo(ui->txtData);
    ui->txtData->setFocus(Qt::OtherFocusReason);
    m_variato = false;
    CaricaValute();
}

void frmStoricoCambi::Cancella()
{
    if (!ChiediCancellazione(didascalia()))
        return;
    avvisi().cursoreAttesa(true);
    // Works on the typed date, where saving prefers the loaded one. Entering the date field
    // disables this tool until the grid has loaded a day.
    const bool ok = m_motore.eliminaGiorno(dataDigitata());
    avvisi().cursoreAttesa(false);
    if (!ok) {
        avvisi().beep();
        mostraErrore(QStringLiteral("Errore in fase di cancellazione.\nErrore non gestito. Codice: ")
                         + QString::number(Sessione::corrente().database().ultimoErrore().numero),
                     didascalia());
        return;
    }
    Azzera_Campi();
    CaricaValute();
    ColoreControlloAttivo(ui->txtData);
    ui->txtData->setFocus(Qt::OtherFocusReason);
    SelezionaTestoControllo(ui->txtData->casella());
    m_dati = false;
    m_variato = false;
}

// Shows the given day and moves to the grid; with no date or an invalid one it beeps and changes
// nothing.
void frmStoricoCambi::vaiA(const std::optional<QDate> &data)
{
    if (!data || !data->isValid()) {
        avvisi().beep();
        return;
    }
    ui->txtData->setText(TestoData(*data));
    m_dati = false;
    ui->grdTabella->setFocus(Qt::OtherFocusReason);
    // setFocus loads the day only if the grid did not have the focus already, since otherwise no
    // focus event arrives. m_dati still being false shows that case, and the load is then started
    // by hand.
    if (!m_dati)
        entrataGriglia();
}

void frmStoricoCambi::Precedente()
{
    if (!chiediSalvataggioCambi())
        return;
    const QDate d = dataDigitata();
    // With a valid date it steps back one calendar day, whether or not that day has rates. With
    // none it asks the engine for primaData; Successivo mirrors this with ultimaData.
    vaiA(d.isValid() ? std::optional<QDate>(d.addDays(-1)) : m_motore.primaData());
}

void frmStoricoCambi::Successivo()
{
    if (!chiediSalvataggioCambi())
        return;
    const QDate d = dataDigitata();
    vaiA(d.isValid() ? std::optional<QDate>(d.addDays(1)) : m_motore.ultimaData());
}

void frmStoricoCambi::closeEvent(QCloseEvent *e)
{
    chiusuraConSalvataggio(e, m_variato, didascalia(), [this] {
        // The order matters: the active field is checked first, then the presence of a date, and
        // only then is anything written. The first failure stops the chain.
        return ValidateControls() && Verifica_campi_obbligatori() && Salva_Record();
    });
    // When the close is refused the window stays open, so the status text must not be cleared.
    if (!e->isAccepted())
        return;
    stato(QString());
    e->accept();
}
