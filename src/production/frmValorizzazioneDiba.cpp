/*
 * Runs the window that values one bill and shows it as a grid, a total and a marked-up total. The
 * fields are gathered into one request, the engine answers with rows and a value, the rows go to
 * the grid model and the value to m_valore. The marked-up total is worked out from m_valore and
 * can change without a new run, while print, copy and the grid menu use the rows the model holds
 * at that moment. A failed run empties all three results together, so the grid and the totals stay
 * those of one and the same run.
 */
#include "production/frmValorizzazioneDiba.h"
#include "ui_frmValorizzazioneDiba.h"

#include "controls/ConversioniCampi.h"
#include "controls/FormatoNumerico.h"
#include "controls/frmAnagraficaBase.h"
#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "production/frmAggCostoSemilavorato.h"
#include "production/ui/ModelloValorizzazione.h"
#include "production/ui/StrumentiProduzione.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>

namespace {

// Column widths are loaded and saved under this name; both calls have to use the same one for a
// saved layout to come back.
const QString NomeGriglia = QStringLiteral("Valorizzazione diba");

} // namespace

// The order matters here: setupUi() creates the widgets that all later steps use, and the combos
// are connected before they are filled and given their stored positions. Those changes already
// emit currentIndexChanged, which is why m_inizializzazione starts true and is dropped only on the
// last line.
frmValorizzazioneDiba::frmValorizzazioneDiba(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmValorizzazioneDiba>())
    , m_motore(Sessione::corrente().database())
    , m_campi(new GestoreCampi(this))
    , m_modello(new ModelloValorizzazione(this))
{
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this,
                                 QStringLiteral("frmValorizzazioneDiba"),
                                 QStringLiteral("Valorizzazione distinte basi"),
                                 contenuto);
    QAction *elabora = aggiungiStrumento(m_barra,
                                         "mnuElabora",
                                         QStringLiteral("Elabora"),
                                         "system-run",
                                         QStyle::SP_MediaPlay);
    QAction *stampa = aggiungiStrumento(m_barra,
                                        "mnuStampa",
                                        QStringLiteral("Stampa"),
                                        "document-print",
                                        QStyle::SP_FileIcon);
    // A click on a tool button need not take the focus from the field being edited, so that field
    // may still be unvalidated when the command starts. Elabora therefore validates it first;
    // Stampa is given no such check because it prints rows already worked out.
    const auto valida = [this] { return m_campi->validaCampoAttivo(); };
    collegaStrumento(this, elabora, valida, [this] { Elabora(); });
    collegaStrumento(this, stampa, {}, [this] { Stampa(); });
    registraStrumenti(this, {elabora, stampa, aggiungiEsci(m_barra, this)});
    for (QWidget *w : {static_cast<QWidget *>(ui->txtDescrizioneArticolo),
                       static_cast<QWidget *>(ui->txtValDiba),
                       static_cast<QWidget *>(ui->txtValoreRic)})
        ColoreControlloInattivo(w);

    ui->txtQuantita->setDecimali(Sessione::corrente().azienda.DecimaliQuantita);
    m_campi->aggiungi(ui->txtCodiceArticolo, GestoreCampi::Aspetto::SalvaValore);
    m_campi->validazione(ui->txtCodiceArticolo, [this] { return validaCodice(); });
    CollegaF4(*m_campi, ui->txtCodiceArticolo, [](clsRicerca &r, const QString &t) {
        return r.F4Diba(t, Sessione::corrente().database().parametri(), QString());
    });
    CollegaEtichettaF4(ui->lblCod, ui->txtCodiceArticolo);
    m_campi->aggiungi(ui->txtQuantita, GestoreCampi::Aspetto::Proprio);
    m_campi->aggiungi(ui->txtPercRicarico, GestoreCampi::Aspetto::Decimali2, GestoreCampi::Filtro::NumeroNegativo);
    m_campi->validazione(ui->txtPercRicarico, [this] { return validaRicarico(); });
    for (QWidget *w : {static_cast<QWidget *>(ui->cmbTipoValorizzazione),
                       static_cast<QWidget *>(ui->cmbTipoScarico),
                       static_cast<QWidget *>(ui->chkUsaCostoStandardSeUCA0),
                       static_cast<QWidget *>(ui->chkCostiSemi),
                       static_cast<QWidget *>(ui->chkIncludiSchedeLav),
                       static_cast<QWidget *>(ui->chkApplicaRicarichi)})
        m_campi->aggiungi(w);
    // Window-wide keys: the handler returns true for a key it has dealt with and false for the
    // others. F3 opens the item window only while the item code is the active field.
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier
            && m_campi->campoAttivo() == ui->txtCodiceArticolo) {
            ApriFinestraCollegata(QStringLiteral("frmAnagraficaArticoli"),
                                  this,
                                  ui->txtCodiceArticolo,
                                  QStringLiteral("txtDescrizioneArticolo"),
                                  QStringLiteral("txtCodiceArticolo"));
            return true;
        }
        // Return works as the Elabora command everywhere but in the grid. A refused field stops
        // the run, yet the key still counts as handled.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier
            && m_campi->campoAttivo() != ui->vsMovimenti) {
            if (m_campi->validaCampoAttivo())
                Elabora();
            return true;
        }
        return false;
    });
    // Changing either kind values the bill again at once, while the check boxes wait for the next
    // run. Without the test on the code, picking a kind in a window with no code would bring up
    // the "Campo obbligatorio." message.
    for (QComboBox *c : {ui->cmbTipoValorizzazione, ui->cmbTipoScarico})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_inizializzazione && !ui->txtCodiceArticolo->text().trimmed().isEmpty())
                Elabora();
        });
    connect(ui->vsMovimenti, &QWidget::customContextMenuRequested, this, &frmValorizzazioneDiba::menuGriglia);
    Init_Griglie();
    Init_Combo();
    // The combos must be filled by now: a stored position is checked against the number of
    // entries, and with an empty combo each one would be thrown away.
    CaricaOpzioni();
    m_inizializzazione = false;
}

// Defaulted here and not in the header, because the unique_ptr needs the complete Ui type to
// delete it and the header only declares it.
frmValorizzazioneDiba::~frmValorizzazioneDiba() = default;

// Returns the model's own list by reference: the next run replaces its content, so a caller that
// wants to keep the rows must copy them.
const QList<RigaValorizzazione> &frmValorizzazioneDiba::righe() const
{
    return m_modello->righe;
}

// Qt sends a show event again whenever the window is hidden and shown, so m_aperta limits the
// sizing and the first focus to the first time. Otherwise a width chosen by the user would be
// overridden. The zero timer puts the work off until control is back in the event loop, after the
// current show handling.
void frmValorizzazioneDiba::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_aperta)
        return;
    m_aperta = true;
    QTimer::singleShot(0, this, [this] {
        MostraContenutoIntero(this);
        mostraGrigliaIntera();
        ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
    });
}

// The grid's columns in view as the window opens, where the area that holds it has room: the
// grid itself scrolls in a narrower window.
void frmValorizzazioneDiba::mostraGrigliaIntera()
{
    QTableView *g = ui->vsMovimenti;
    // Width the grid lacks: all the columns plus a vertical scroll bar, less the visible part.
    // Columns of 1000, a bar of 17 and a viewport of 800 give 217. The bar's size hint is used, so
    // its room is counted even when it is not on display.
    const int manca = g->horizontalHeader()->length() + g->verticalScrollBar()->sizeHint().width()
                      - g->viewport()->width();
    if (manca <= 0)
        return;
    // Inside the MDI area the frame around this widget has to be resized, not the widget itself;
    // outside it, the top-level window.
    QWidget *cornice = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : window();
    int disponibile = cornice->width() + manca;
    // The room ends at the right edge of the area, counted from the frame's left edge, with a
    // negative position taken as 0. A frame 900 wide that lacks 217 asks for 1117; at x 150 in an
    // area of 1200 it gets 1050. A window without a parent is limited by the width of its screen.
    if (QWidget *area = cornice->parentWidget())
        disponibile = qMin(disponibile, area->width() - qMax(0, cornice->x()));
    else if (const QScreen *schermo = cornice->screen())
        disponibile = qMin(disponibile, schermo->availableGeometry().width());
    // Only ever widens: when the room left is smaller than the present width, the window keeps its
    // size.
    if (disponibile > cornice->width())
        cornice->resize(disponibile, cornice->height());
}

// The options are stored at each close. The result of storing them is not looked at, so a failure
// there does not keep the window open.
void frmValorizzazioneDiba::closeEvent(QCloseEvent *e)
{
    avvisi().barraStato(QString());
    SalvaOpzioni();
    QWidget::closeEvent(e);
}

void frmValorizzazioneDiba::Init_Griglie()
{
    QTableView *g = ui->vsMovimenti;
    // The model goes in before the widths, since the header has no columns to size until a model
    // supplies them.
    g->setModel(m_modello);
    g->setFont(QFont(QStringLiteral("Arial Narrow"), 10));
    g->verticalHeader()->hide();
    // One width for each of the model's thirteen columns, in twips; the array, the loop bound and
    // the model's column count have to change together.
    const int larghezze[] = {700, 700, 1300, 2600, 350, 900, 600, 1200, 1200, 600, 600, 3000, 1200};
    for (int c = 0; c < 13; ++c)
        g->setColumnWidth(c, daTwips(larghezze[c]) + 10);
    // Loaded last, so that saved widths replace the defaults just set.
    CaricaLarghezzeColonne(g, NomeGriglia);
}

// The quantity starts at 1, so a run started without touching it values a single unit.
void frmValorizzazioneDiba::Init_Combo()
{
    RiempiCombiForzatura(ui->cmbTipoValorizzazione, ui->cmbTipoScarico);
    ui->txtQuantita->setText(FormattaQuantita(1));
}

void frmValorizzazioneDiba::CaricaOpzioni()
{
    const auto o = m_motore.leggiOpzioni();
    // A position no longer offered (a price list removed since) goes back to "Invariato".
    const auto posizione = [](QComboBox *c, int p) { c->setCurrentIndex(p >= 0 && p < c->count() ? p : 0); };
    posizione(ui->cmbTipoValorizzazione, o.tipoValorizzazione);
    posizione(ui->cmbTipoScarico, o.tipoScarico);
    ui->chkUsaCostoStandardSeUCA0->setChecked(o.usaCostoStandardSeUCA0);
    ui->chkCostiSemi->setChecked(o.costiSemilavorati);
    ui->chkIncludiSchedeLav->setChecked(o.schedeLavorazione);
    ui->chkApplicaRicarichi->setChecked(o.applicaRicarichi);
}

// Stores the kinds as combo positions, the form CaricaOpzioni() reads back, together with the four
// check boxes. Code, quantity and mark-up are not kept between openings.
void frmValorizzazioneDiba::SalvaOpzioni()
{
    ValorizzazioneDiba::Opzioni o;
    o.tipoValorizzazione = ui->cmbTipoValorizzazione->currentIndex();
    o.tipoScarico = ui->cmbTipoScarico->currentIndex();
    o.usaCostoStandardSeUCA0 = ui->chkUsaCostoStandardSeUCA0->isChecked();
    o.costiSemilavorati = ui->chkCostiSemi->isChecked();
    o.schedeLavorazione = ui->chkIncludiSchedeLav->isChecked();
    o.applicaRicarichi = ui->chkApplicaRicarichi->isChecked();
    (void) m_motore.scriviOpzioni(o);
}

// Takes a snapshot of the fields as they stand at the call, for both the run and the print. Here
// the kinds travel as the data attached to the chosen combo entry, unlike the stored options,
// which keep its position; entries added to the combos therefore need their data.
RichiestaValorizzazione frmValorizzazioneDiba::richiesta() const
{
    RichiestaValorizzazione r;
    r.codice = ui->txtCodiceArticolo->text().trimmed();
    r.quantita = NumNullToZero(ui->txtQuantita->Text());
    r.tipoValorizzazione = ui->cmbTipoValorizzazione->currentData().toString();
    r.tipoScarico = ui->cmbTipoScarico->currentData().toString();
    r.usaCostoStandardSeUCA0 = ui->chkUsaCostoStandardSeUCA0->isChecked();
    r.costiSemilavorati = ui->chkCostiSemi->isChecked();
    r.schedeLavorazione = ui->chkIncludiSchedeLav->isChecked();
    r.applicaRicarichi = ui->chkApplicaRicarichi->isChecked();
    return r;
}

// Entry point for the toolbar, the Return key and the combos. It stops at a missing code and
// otherwise wraps the run in the wait cursor.
void frmValorizzazioneDiba::Elabora()
{
    if (ui->txtCodiceArticolo->text().trimmed().isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio."), windowTitle());
        ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
        return;
    }
    avvisi().cursoreAttesa(true);
    ElaboraValorizzazione();
    avvisi().cursoreAttesa(false);
}

void frmValorizzazioneDiba::ElaboraValorizzazione()
{
    // Emptied before the run, so that a failure leaves no rows of the previous bill on display and
    // Stampa() then finds nothing to print.
    m_modello->imposta({});
    const RichiestaValorizzazione r = richiesta();
    avvisi().barraStato(QStringLiteral("Elaborazione distinta:  ") + r.codice);
    avvisi().barraStato(QStringLiteral("Esplosione distinta: ") + r.codice);
    auto esito = m_motore.elabora(r);
    avvisi().barraStato(QString());
    if (!esito.esito.fatto()) {
        // A failed run shows its reason over an empty grid.
        m_valore = 0;
        ui->txtValDiba->clear();
        ui->txtValoreRic->clear();
        // The normal cursor comes back before the message opens, since Elabora() resets it only
        // after this method has returned, that is, once the message is closed.
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(esito.esito.motivo, windowTitle());
        return;
    }
    m_modello->imposta(std::move(esito.righe));
    m_valore = esito.valore;
    // Shown with the price decimals, as the grid's values; the value itself is kept whole.
    ui->txtValDiba->setText(FormattaNumero(m_valore, Sessione::corrente().azienda.DecimaliPrezziValutaConto));
    // Has to follow the setText() above: the recalculation takes an empty value box as the sign
    // that there is no valuation.
    RicalcolaValoreRicaricato();
}

// Applies the percentage to the unrounded m_valore, not to the text on display. With two decimals,
// a value of 10.004 shows as 10.00 and a mark-up of 50 gives 15.006, shown as 15.01; starting from
// the displayed text it would be 15.00. A negative percentage lowers the value: -10 turns 200 into
// 180.
void frmValorizzazioneDiba::RicalcolaValoreRicaricato()
{
    if (ui->txtValDiba->text().isEmpty()) {
        ui->txtValoreRic->clear();
        return;
    }
    ui->txtValoreRic->setText(FormattaNumero(m_valore * (1 + DblNullToZero(ui->txtPercRicarico->text()) / 100),
                                             Sessione::corrente().azienda.DecimaliPrezziValutaConto));
}

// Keeps the description in step with the code and returns true on every path, so an unknown code
// or a database error never holds the user in the field.
bool frmValorizzazioneDiba::validaCodice()
{
    ConvertiBarcodeCampo(ui->txtCodiceArticolo);
    const QString codice = ui->txtCodiceArticolo->text().trimmed();
    if (codice.isEmpty()) {
        ui->txtDescrizioneArticolo->clear();
        return true;
    }
    DatabaseAzienda &db = Sessione::corrente().database();
    // Cleared first, so that the error tested after the lookup belongs to this lookup and not to
    // an earlier query.
    db.azzeraErrore();
    const bool esiste = EsisteArticolo(db, codice);
    if (db.ultimoErrore().presente()) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Errore nell'accesso alla tabella anagrafica articoli.\nCodice errore = ")
                               + QString::number(db.ultimoErrore().numero),
                           windowTitle(),
                           Avvisi::Icona::Avviso);
        return true;
    }
    if (!esiste) {
        // A code no item has is allowed: the run values what the engine finds for it.
        avvisi().beep();
        ui->txtDescrizioneArticolo->clear();
        return true;
    }
    ui->txtDescrizioneArticolo->setText(GetDescrizioneArticolo(db, codice));
    return true;
}

// The text goes back into the box whether or not it was accepted. A refused percentage returns
// false before the recalculation, so the marked-up value on display stays as it was.
bool frmValorizzazioneDiba::validaRicarico()
{
    QString testo = ui->txtPercRicarico->text();
    bool errore = false;
    VerificaPercentuale(testo, errore);
    ui->txtPercRicarico->setText(testo);
    if (errore)
        return false;
    RicalcolaValoreRicaricato();
    return true;
}

// Prints the rows and the value of the last run, without valuing the bill again; only the request
// that goes with them is read from the fields at this moment.
void frmValorizzazioneDiba::Stampa()
{
    if (m_modello->righe.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Nessun dato da stampare."), windowTitle());
        return;
    }
    avvisi().cursoreAttesa(true);
    (void) m_motore.stampa(richiesta(), m_modello->righe, m_valore, this);
    avvisi().cursoreAttesa(false);
}

QString frmValorizzazioneDiba::codiceRigaSelezionata()
{
    const QModelIndex i = ui->vsMovimenti->currentIndex();
    // Tested before the row is read, because at() requires a valid position. The empty string
    // returned tells the menu that the message has already been shown.
    if (m_modello->righe.isEmpty() || !i.isValid()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Non è stata selezionata nessuna riga."), windowTitle());
        return {};
    }
    return m_modello->righe.at(i.row()).codice();
}

// Imitates a user who types the code and leaves the field: focus on the key, then the text, then a
// move to the description through that window's own GestoreCampi. Setting the text after the move
// would leave the new code without that passage. If the registry yields no window of the expected
// base class, nothing happens.
void frmValorizzazioneDiba::apriArticolo(const QString &codice)
{
    auto *w = qobject_cast<frmAnagraficaBase *>(RegistroFinestre::crea(QStringLiteral("frmAnagraficaArticoli")));
    if (!w)
        return;
    MostraFinestraMDI(w, this);
    w->campoChiave()->setFocus(Qt::OtherFocusReason);
    w->campoChiave()->setText(codice);
    w->campi().spostaFocus(w->campoDescrizione());
}

void frmValorizzazioneDiba::apriSemilavorato(const QString &codice, const QString &descrizione)
{
    auto *w = qobject_cast<frmAggCostoSemilavorato *>(
        RegistroFinestre::crea(QStringLiteral("frmAggCostoSemilavorato")));
    if (!w)
        return;
    MostraFinestraMDI(w, this);
    // Placed as every child of the main area is and grown to show its whole content, within the
    // area, rather than where the area finds room.
    PosizionaFormMDI(w);
    MostraContenutoIntero(w);
    // Handed over last, once the window has been shown, placed and sized.
    w->ImpostaArticolo(codice, descrizione);
}

// Builds the menu afresh at each request, so its entries reflect the current line, and waits for
// the choice. Closing it without choosing gives a null action, which matches none of the branches
// below. With Shift held, no menu appears.
void frmValorizzazioneDiba::menuGriglia(const QPoint &pos)
{
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)
        return;
    QMenu menu(QStringLiteral("Opzioni corpo documento"), this);
    menu.setObjectName(QStringLiteral("mnuCorpoDocumento"));
    QAction *apri = menu.addAction(QStringLiteral("Apri anagrafica articolo riga selezionata"));
    apri->setObjectName(QStringLiteral("mnuApriArticolo"));
    QAction *copia = menu.addAction(QStringLiteral("Copia codice articolo riga selezionata"));
    copia->setObjectName(QStringLiteral("mnuCopiaCodice"));
    // A line with a bill of its own (the bill itself, a semi-finished part) can be valued alone.
    const QModelIndex corrente = ui->vsMovimenti->currentIndex();
    // Points into the model's own list and is used again after the menu closes, so the rows must
    // not be replaced while it is open. Null when there is no current line, which also disables
    // the semi-finished entry.
    const RigaValorizzazione *riga = corrente.isValid() && corrente.row() < m_modello->righe.size()
                                         ? &m_modello->righe.at(corrente.row())
                                         : nullptr;
    QAction *semilavorato = menu.addAction(QStringLiteral("Aggiornamento costo semilavorato"));
    semilavorato->setObjectName(QStringLiteral("mnuCostoSemilavorato"));
    semilavorato->setEnabled(
        riga && (riga->tipoComponente == QLatin1String("P") || riga->tipoComponente == QLatin1String("S")));
    menu.addSeparator();
    QAction *griglia = menu.addAction(QStringLiteral("Salva formato griglia"));
    griglia->setObjectName(QStringLiteral("mnuSalvaGriglia"));
    menu.addSeparator();
    QAction *csv = menu.addAction(QStringLiteral("Export CSV per Excel"));
    csv->setObjectName(QStringLiteral("mnuExportCSV"));
    // For a scrolling view the position is relative to the viewport; mapping it from the grid
    // itself would shift the menu by the height of the header.
    QAction *scelta = menu.exec(ui->vsMovimenti->viewport()->mapToGlobal(pos));
    if (scelta == apri || scelta == copia) {
        const QString codice = codiceRigaSelezionata();
        if (codice.isEmpty())
            return;
        if (scelta == copia)
            QGuiApplication::clipboard()->setText(codice);
        else
            apriArticolo(codice);
    } else if (scelta == semilavorato && riga) {
        apriSemilavorato(riga->codice(), riga->descrizione);
    } else if (scelta == griglia) {
        // Column widths are stored only by this command; closing the window saves the options
        // alone.
        SalvaLarghezzeColonne(ui->vsMovimenti, NomeGriglia);
    } else if (scelta == csv) {
        EsportaGrigliaCSV(ui->vsMovimenti, this);
    }
}
