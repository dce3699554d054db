/*
 * Runs the order and commitment inquiry for one item, customer or supplier and lists the result in
 * a grid. The combo decides the kind, and its text steers the rest: which codes are accepted,
 * which lookup F4 opens, how the columns are headed and which query runs. Changing it empties the
 * code, the description, the stock and the rows. GestoreCampi calls back into this window to
 * validate the code and handle keys, while Elabora reads the fields, lets SituazioneOrdImp do the
 * work and copies its rows into the table.
 */
#include "documents/frmSituazioneOrdImp.h"
#include "ui_frmSituazioneOrdImp.h"

#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "documents/SituazioneOrdImp.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "rules/EsistenzaMagazzino.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

namespace {

DatabaseAzienda &dbSituazione()
{
    return Sessione::corrente().database();
}

// Serves both as the window caption and as the title handed to the inquiry.
const QString Didascalia = QStringLiteral("Situazione ord./imp.");
// Applies to the ordered or committed quantity only. The outstanding and available quantities go
// through FormattaQuantita, so a change here does not reach them.
const QString MascheraQuantita = QStringLiteral("###,###,##0.000");

} // namespace

frmSituazioneOrdImp::frmSituazioneOrdImp(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmSituazioneOrdImp>())
    , m_campi(new GestoreCampi(this))
{
    // The form is built on an inner widget, not on the window itself; preparaFinestraMdi receives
    // both and returns the toolbar.
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this, QStringLiteral("frmSituazioneOrdImp"), Didascalia, contenuto);
    QAction *elabora = aggiungiStrumento(m_barra,
                                         "mnuElabora",
                                         QStringLiteral("Elabora"),
                                         "system-run",
                                         QStyle::SP_BrowserReload);
    // The same pair as the Enter key below: validate the field being edited, then run the inquiry.
    collegaStrumento(
        this, elabora, [this] { return m_campi->validaCampoAttivo(); }, [this] { Elabora(); });
    registraStrumenti(this, {elabora, aggiungiEsci(m_barra, this)});

    m_campi->aggiungi(ui->cmbTipo);
    m_campi->aggiungi(ui->txtCodice, GestoreCampi::Aspetto::Campo);
    m_campi->validazione(ui->txtCodice, [this] { return validaCodice(); });
    m_campi->alFocus(ui->txtCodice, [this] { mostraSuggerimento(); });
    // Returns true for the keys dealt with here and false for those left to the field. The tests
    // run in order, so F4 and Enter are settled before the digit check.
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        QWidget *f = m_campi->campoAttivo();
        // Shift+F4 is deliberately left out of this test and does not open the lookup here.
        if (e->key() == Qt::Key_F4 && !(e->modifiers() & Qt::ShiftModifier) && f == ui->txtCodice) {
            cercaCodice();
            return true;
        }
        // Enter runs the inquiry from whichever field is active. It counts as handled even when
        // validation refuses the field.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (m_campi->validaCampoAttivo())
                Elabora();
            return true;
        }
        // A customer or supplier code takes digits only.
        if (f == ui->txtCodice && tipo() != QStringLiteral("Articolo") && !e->text().isEmpty()
            && e->key() != Qt::Key_Backspace && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab
            && e->key() != Qt::Key_Escape && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            && !e->text().at(0).isDigit()) {
            // Reached, for example, by the letter A while the combo shows "Cliente"; the digit 7
            // goes through.
            avvisi().beep();
            return true;
        }
        return false;
    });
    connect(ui->cmbTipo, &QComboBox::currentIndexChanged, this, [this] { cambiaTipo(); });
    QTableWidget *g = ui->vsMovimenti;
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setFont(QFont(QStringLiteral("Arial Narrow"), font().pointSize()));
    Init_Combo();
}

frmSituazioneOrdImp::~frmSituazioneOrdImp() = default;

QAction *frmSituazioneOrdImp::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

// The initial layout and focus belong to the first showing only. Later ones, such as after a
// restore, must not take the focus from the field in use.
void frmSituazioneOrdImp::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_aperta)
        return;
    m_aperta = true;
    // A zero timer waits until the event loop has finished showing the window, so the size and
    // focus set here are not overridden by it. With this as context, the call is dropped if the
    // window is destroyed first.
    QTimer::singleShot(0, this, [this] {
        MostraContenutoIntero(this);
        ui->cmbTipo->setFocus(Qt::OtherFocusReason);
    });
}

// Replaces the field hint that mostraSuggerimento may have left in the status bar.
void frmSituazioneOrdImp::closeEvent(QCloseEvent *e)
{
    MessaggioBarraStato(QStringLiteral("Pronto"));
    QWidget::closeEvent(e);
}

// The visible text is the key for the kind, so the entries added in Init_Combo must match the
// strings compared elsewhere here. Its first letter, "C" or "F", is also what the customer and
// supplier lookups receive.
QString frmSituazioneOrdImp::tipo() const
{
    return ui->cmbTipo->currentText();
}

void frmSituazioneOrdImp::Init_Combo()
{
    // Clearing and refilling the combo would fire currentIndexChanged, at times with no entry
    // selected. The signals are held back and cambiaTipo is called once at the end instead.
    const QSignalBlocker blocco(ui->cmbTipo);
    ui->cmbTipo->clear();
    ui->cmbTipo->addItems({QStringLiteral("Articolo"), QStringLiteral("Cliente"), QStringLiteral("Fornitore")});
    ui->cmbTipo->setCurrentIndex(0);
    cambiaTipo();
}

// Empties the grid and sets the headings for the kind. An item inquiry shows the customer or
// supplier name in the third column, the others show a description there.
void frmSituazioneOrdImp::Init_Griglie(const QString &tipo)
{
    const bool articolo = tipo == QStringLiteral("Articolo");
    QTableWidget *g = ui->vsMovimenti;
    g->setRowCount(0);
    const QStringList titoli{articolo ? QStringLiteral("Ind.") : QString(),
                             QStringLiteral("Codice"),
                             articolo ? QStringLiteral("Ragione sociale") : QStringLiteral("Descrizione"),
                             QStringLiteral("U.M."),
                             QStringLiteral("Q.tà (ord./imp.)"),
                             QStringLiteral("Data evas."),
                             QStringLiteral("Q.tà (inevasa)"),
                             QStringLiteral("Disp.progr."),
                             QStringLiteral("Num. Ord."),
                             QStringLiteral("Data Ord."),
                             QStringLiteral("Valuta"),
                             QStringLiteral("Prezzo"),
                             QStringLiteral("Sc.1"),
                             QStringLiteral("Sc.2"),
                             QStringLiteral("Num. doc. contr."),
                             QStringLiteral("Data doc."),
                             LeggiRiferimento(QStringLiteral("MOVMAG: Etichetta libero1"), QStringLiteral("Libero1")),
                             LeggiRiferimento(QStringLiteral("MOVMAG: Etichetta libero2"), QStringLiteral("Libero2")),
                             LeggiRiferimento(QStringLiteral("MOVMAG: Etichetta libero3"), QStringLiteral("Libero3"))};
    // Needs one width for each title: the loop below indexes it up to titoli.size(), now 19.
    // Elabora fills the same columns as 0 to 18, so a new column touches all three places.
    const int larghezze[]
        = {350, 1000, 2500, 500, 1400, 1000, 1400, 1400, 800, 1000, 500, 1400, 600, 600, 2500, 1000, 900, 900, 900};
    g->setColumnCount(titoli.size());
    g->setHorizontalHeaderLabels(titoli);
    for (int c = 0; c < titoli.size(); ++c)
        g->setColumnWidth(c, daTwips(larghezze[c]));
}

// A code of one kind means nothing in another, so the old code and all that was derived from it
// are cleared.
void frmSituazioneOrdImp::cambiaTipo()
{
    ui->txtEsistenza->clear();
    Init_Griglie(tipo());
    ui->txtCodice->clear();
    ui->txtDescrizione->clear();
}

void frmSituazioneOrdImp::mostraSuggerimento()
{
    MessaggioBarraStato(tipo() == QStringLiteral("Articolo")
                            ? QStringLiteral(" Codice Articolo. (Premere F4 per la lista dei codici) (Premere F3 per "
                                             "inserire un nuovo articolo)")
                            : QStringLiteral(" Codice cliente/fornitore. (Premere F4 per la lista dei codici) (Premere "
                                             "F3 per inserire un nuovo cliente/fornitore)"));
}

// Tidies the code and fills in what belongs to it. It returns true on every path, so an unknown
// code does not hold the user in the field.
bool frmSituazioneOrdImp::validaCodice()
{
    // While the session flags a lookup as running, the field is left alone; cercaCodice validates
    // it again when the lookup is done.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    QString k = ui->txtCodice->text().trimmed();
    if (tipo() == QStringLiteral("Articolo")) {
        ui->txtCodice->setText(k);
        ui->txtDescrizione->setText(GetDescrizioneArticolo(dbSituazione(), k));
        ui->txtEsistenza->setText(FormattaQuantita(GetEsistenzaTotaleArticolo(dbSituazione(), k)));
        return true;
    }
    // An empty code is not formatted, so an empty box stays empty.
    if (!k.isEmpty())
        k = FormattaCodice6CifreTesto(k);
    ui->txtCodice->setText(k);
    ui->txtDescrizione->setText(GetRagioneSocialeCliFor(dbSituazione(), k, tipo().left(1)));
    // Stock belongs to items only, so nothing is shown for a customer or supplier.
    ui->txtEsistenza->clear();
    return true;
}

void frmSituazioneOrdImp::cercaCodice()
{
    // Copied into the callback, so the search uses the kind that was selected when F4 was pressed.
    const QString t = tipo();
    ApriRicercaDaCampo(
        ui->txtCodice,
        [t](clsRicerca &r, const QString &testo) {
            if (t == QStringLiteral("Articolo"))
                return r.F4Articoli(testo, dbSituazione().parametri());
            return r.F4CliFor(testo, dbSituazione().parametri(), t.left(1));
        },
        [this] {
            // Puts the user back in the field after the lookup: the description is refreshed for
            // the code now there, and the text is selected so that typing replaces it.
            activateWindow();
            (void) validaCodice();
            ui->txtCodice->setFocus(Qt::OtherFocusReason);
            ui->txtCodice->selectAll();
            // Repeated here because the focus handler does not run if the field already had the
            // focus.
            mostraSuggerimento();
        });
}

void frmSituazioneOrdImp::Elabora()
{
    const QString codice = ui->txtCodice->text().trimmed();
    // Checked before the grid is emptied, so an empty code leaves the previous result on screen.
    if (codice.isEmpty()) {
        avvisi().beep();
        ui->txtCodice->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString t = tipo();
    // Emptied before the query, so a failed run leaves no rows from the previous code.
    Init_Griglie(t);
    // The third choice is not tested: with neither of the first two checked, all rows are asked
    // for.
    const auto stato = ui->optStato_0->isChecked()   ? SituazioneOrdImp::Stato::Inevasi
                       : ui->optStato_1->isChecked() ? SituazioneOrdImp::Stato::Evasi
                                                     : SituazioneOrdImp::Stato::Tutti;
    const auto quale = t == QStringLiteral("Cliente")     ? SituazioneOrdImp::Tipo::Cliente
                       : t == QStringLiteral("Fornitore") ? SituazioneOrdImp::Tipo::Fornitore
                                                          : SituazioneOrdImp::Tipo::Articolo;
    SituazioneOrdImp situazione(dbSituazione());
    avvisi().cursoreAttesa(true);
    const bool ok = situazione.elabora(quale, codice, stato, Didascalia);
    // Restored before the result is examined, so the early return below cannot leave the wait
    // cursor on.
    avvisi().cursoreAttesa(false);
    // The box shows the stock of the code as an item, and only in the item inquiry.
    ui->txtEsistenza->setText(quale == SituazioneOrdImp::Tipo::Articolo ? FormattaQuantita(situazione.esistenza())
                                                                        : QString());
    if (!ok)
        return;
    QTableWidget *g = ui->vsMovimenti;
    // The table takes ownership of the item passed to setItem, so nothing is deleted here.
    const auto cella = [g](int r, int c, const QString &testo, Qt::Alignment a) {
        auto *i = new QTableWidgetItem(testo);
        i->setTextAlignment(a | Qt::AlignVCenter);
        g->setItem(r, c, i);
    };
    const auto destra = Qt::AlignRight;
    const auto centro = Qt::AlignHCenter;
    const auto sinistra = Qt::AlignLeft;
    const QList<RigaSituazioneOrdImp> &righe = situazione.righe();
    // The rows must exist before the cells are set, as setItem does not add any.
    g->setRowCount(int(righe.size()));
    for (int r = 0; r < righe.size(); ++r) {
        const RigaSituazioneOrdImp &x = righe[r];
        cella(r, 0, x.tipo, centro);
        cella(r, 1, x.codice, centro);
        cella(r, 2, x.descrizione, sinistra);
        cella(r, 3, x.unitaMisura, centro);
        cella(r, 4, FormattaMaschera(x.quantita, MascheraQuantita), destra);
        cella(r, 5, TestoData(x.dataEvasione), centro);
        cella(r, 6, FormattaQuantita(x.residuo), destra);
        // A row without an availability shows a slash. The 11 blanks after it push it away from
        // the right edge, since the cell is right-aligned.
        cella(r,
              7,
              x.disponibilita ? FormattaQuantita(*x.disponibilita) : QStringLiteral("/") + QString(11, QLatin1Char(' ')),
              destra);
        cella(r, 8, x.numero, centro);
        cella(r, 9, TestoData(x.dataDocumento), centro);
        cella(r, 10, x.valuta, centro);
        cella(r, 11, FormattaMaschera(x.prezzo, QStringLiteral("###,###,##0.00000")), destra);
        cella(r, 12, FormattaMaschera(x.sconto1, QStringLiteral("###,###,##0.00")), destra);
        cella(r, 13, FormattaMaschera(x.sconto2, QStringLiteral("###,###,##0.00")), destra);
        cella(r, 14, x.numeroDocControparte, sinistra);
        // Goes in as it is, unlike the two dates above, which TestoData turns into text.
        cella(r, 15, x.dataDocControparte, centro);
        cella(r, 16, x.libero1, sinistra);
        cella(r, 17, x.libero2, sinistra);
        cella(r, 18, x.libero3, sinistra);
    }
}
