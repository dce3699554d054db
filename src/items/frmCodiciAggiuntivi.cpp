/*
 * Keeps the list of additional codes of one item, with the grid as working copy. Choosing an item
 * loads its descriptions and rows; the entry fields then build one Riga at a time, which the
 * buttons insert, put in place of a row or remove, and a double click copies a row back into the
 * fields. Nothing is stored until Salva_Record hands the whole grid to the engine. The type chosen
 * in cmbTipo decides which entry fields are usable and where a customer or supplier code is looked
 * up.
 */
#include "items/frmCodiciAggiuntivi.h"
#include "ui_frmCodiciAggiuntivi.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "items/frmStampaCodAgg.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

namespace {

using Riga = CodiciAggiuntivi::Riga;

clsRicerca::Db parametriCodiciAggiuntivi()
{
    return Sessione::corrente().database().parametri();
}

// Describes a grid column. The order of the table below is also the order in which aggiungiRiga
// writes a row and righeGriglia reads it, so a column moved or added here has to be changed in
// both, along with the column count of 6 used in the loops.
struct Colonna
{
    const char *titolo;
    int larghezza;
    Qt::Alignment allineamento;
};
const Colonna colonne[] = {
    {"Tipo", 130, Qt::AlignLeft | Qt::AlignVCenter},
    {"Cli/For", 60, Qt::AlignCenter},
    {"Codice Aggiuntivo", 180, Qt::AlignLeft | Qt::AlignVCenter},
    {"Quantità", 110, Qt::AlignRight | Qt::AlignVCenter},
    {"Cod.Sel.", 70, Qt::AlignCenter},
    {"I.P/P", 45, Qt::AlignCenter},
};

} // namespace

frmCodiciAggiuntivi::frmCodiciAggiuntivi(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmCodiciAggiuntivi"),
                        QStringLiteral("Codici aggiuntivi"),
                        std::make_unique<CodiciAggiuntivi>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmCodiciAggiuntivi>())
{
    ui->setupUi(contenuto());
    codici().titoloErrori = didascalia();
    // These only show the results of lookups and are never typed in.
    for (QLineEdit *e : {ui->txtDescrizioneArticolo, ui->txtDescrizioneArticolo2, ui->txtRagioneSociale})
        e->setEnabled(false);
    // The order of these entries carries meaning: types are stored as position plus one and
    // indicators as the position itself.
    ui->cmbTipo->addItems(CodiciAggiuntivi::tipi());
    ui->cmbIndPrezzoPeso->addItems(CodiciAggiuntivi::indicatori());
    for (QComboBox *c : {ui->cmbTipo, ui->cmbIndPrezzoPeso})
        c->setFocusPolicy(Qt::StrongFocus);

    dichiaraChiave(ui->txtCodiceArticolo, ui->lblCod);
    // The type combo takes the part of the base class's description field, which is why
    // testoStatoDescrizione speaks of the kind of code.
    dichiaraDescrizione(ui->cmbTipo, ui->lblTipo);
    comandoFinestra(QStringLiteral("mnuCodiciAggiuntivi"));
    ricercaChiave([](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo, [](clsRicerca &r, const QString &t) { return r.F4Articoli(t, parametriCodiciAggiuntivi()); }, fatto);
    });
    ui->txtCodiceArticolo->setMaxLength(25);
    ui->txtCodiceAgg->setMaxLength(25);
    ui->txtCodiceSelezione->setMaxLength(4);
    ui->txtQuantità->setMaxLength(15);
    ui->txtQuantità->setDecimali(Sessione::corrente().azienda.DecimaliQuantita);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->cmbIndPrezzoPeso, ui->txtCodiceAgg, ui->txtCodiceSelezione})
        campi().aggiungi(w);
    campi().aggiungi(ui->txtQuantità, GestoreCampi::Aspetto::Proprio);
    campi().aggiungi(ui->txtCodiceCliente, GestoreCampi::Aspetto::SalvaValore, GestoreCampi::Filtro::SoloNumeri);
    campi().validazione(ui->txtCodiceCliente, [this] { return validaCliFor(); });
    // F4 and F3 do something only for types 2 and 3, the ones that have a customer or supplier
    // code.
    suTasto(ui->txtCodiceCliente, Qt::Key_F4, [this] {
        if (tipo() == 2 || tipo() == 3)
            f4CliFor();
    });
    suTasto(ui->txtCodiceCliente, Qt::Key_F3, [this] {
        if (tipo() != 2 && tipo() != 3)
            return;
        QWidget *w = RegistroFinestre::crea(QStringLiteral("frmAnagraficaClienti"));
        if (!w)
            return;
        // The letter tells the window which kind of record to work on, F for type 2 and C for type
        // 3, the same letters f4CliFor uses. It is set before the window is linked and shown.
        w->setProperty("TipoForm", tipo() == 2 ? QStringLiteral("F") : QStringLiteral("C"));
        ImpostaLinkForm(w,
                        this,
                        ui->txtCodiceCliente,
                        w->findChild<QWidget *>(QStringLiteral("txtRagioneSociale")),
                        w->findChild<QWidget *>(QStringLiteral("txtCodiceCliente")),
                        ui->txtCodiceCliente->text());
        MostraFinestraMDI(w, this);
    });
    campi().allUscita(ui->txtCodiceAgg,
                      [this] { ui->txtCodiceAgg->setText(ui->txtCodiceAgg->text().trimmed().toUpper()); });
    campi().allUscita(ui->txtCodiceSelezione,
                      [this] { ui->txtCodiceSelezione->setText(ui->txtCodiceSelezione->text().trimmed().toUpper()); });
    ui->txtCodiceAgg->installEventFilter(this);
    // This signal also fires when the program changes the index, so clearing the fields or copying
    // a row adjusts the dependent fields without a separate call, provided the index really
    // changes.
    connect(ui->cmbTipo, &QComboBox::currentIndexChanged, this, [this] { regolaTipo(); });
    // textEdited reports typing only, not setText, so filling or clearing the field from code does
    // not mark the list as changed.
    connect(ui->txtCodiceSelezione, &QLineEdit::textEdited, this, [this] { segnaVariato(); });

    QTableWidget *g = ui->vsMovimenti;
    g->setColumnCount(6);
    QStringList titoli;
    // The titles are UTF-8 byte strings and one has an accented letter, hence fromUtf8.
    for (const auto &c : colonne)
        titoli << QString::fromUtf8(c.titolo);
    g->setHorizontalHeaderLabels(titoli);
    for (int i = 0; i < 6; ++i)
        g->setColumnWidth(i, colonne[i].larghezza);
    g->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont f(QStringLiteral("Liberation Sans Narrow"));
    f.setPointSizeF(g->font().pointSizeF());
    g->setFont(f);
    connect(g, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { copiaRiga(r); });
    connect(ui->cmdIns, &QPushButton::clicked, this, [this] { inserisci(); });
    connect(ui->cmdVar, &QPushButton::clicked, this, [this] { varia(); });
    connect(ui->cmdCanc, &QPushButton::clicked, this, [this] { cancella(); });
    connect(ui->cmdCalcolaCheck, &QPushButton::clicked, this, [this] { calcolaCheck(); });
    // Last, because it needs the combos filled and the grid set up; it leaves the window empty and
    // unmarked.
    Azzera_Campi();
}

frmCodiciAggiuntivi::~frmCodiciAggiuntivi() = default;

CodiciAggiuntivi &frmCodiciAggiuntivi::codici() const
{
    return static_cast<CodiciAggiuntivi &>(motore());
}

// Types count from 1: the first entry, index 0, is type 1. Types 2 and 3 belong to a supplier or
// customer, type 4 is EAN8 and type 5 is EAN13.
int frmCodiciAggiuntivi::tipo() const
{
    return ui->cmbTipo->currentIndex() + 1;
}

// Lets another window open this one on a given item. The code is put in the key field and the
// focus then moved on, as an operator would do, instead of loading the rows directly.
void frmCodiciAggiuntivi::apriArticolo(const QString &codice)
{
    campoChiave()->setFocus(Qt::OtherFocusReason);
    campoChiave()->setText(codice);
    campi().spostaFocus(ui->cmbTipo);
}

QString frmCodiciAggiuntivi::testoStatoChiave() const
{
    return QStringLiteral(" Digitare il codice dell'articolo (Premere F4 per la lista dei codici) (Premere F3 per "
                          "inserire un nuovo codice articolo)");
}

QString frmCodiciAggiuntivi::testoStatoDescrizione() const
{
    return QStringLiteral("Indicare il tipo di codice");
}

bool frmCodiciAggiuntivi::verificaChiave(const QString &)
{
    // A code scanned from the item is its item.
    ConvertiBarcodeCampo(campoChiave());
    // The parameter is ignored and the key read again from the field, because the barcode
    // conversion just above may have replaced its text with another code.
    const QString k = formattaChiave(campoChiave()->text());
    campoChiave()->setText(k);
    // Additional codes can be attached only to an item that exists. On failure the text is
    // selected, so that typing replaces it.
    if (codici().descrizioniArticolo(k))
        return true;
    mostraInformazione(QStringLiteral("Articolo non trovato o Archivio vuoto."), didascalia());
    campoChiave()->selectAll();
    return false;
}

void frmCodiciAggiuntivi::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    ui->txtDescrizioneArticolo->clear();
    ui->txtDescrizioneArticolo2->clear();
    ui->vsMovimenti->setRowCount(0);
    Azzera_Campi_Inserimento();
    // The mark is reset after all the clearing, so nothing done above can leave an empty window
    // marked as changed.
    azzeraVariato();
}

// Empties the entry fields but not the grid or its selection, so it can follow every insert,
// replacement or deletion.
void frmCodiciAggiuntivi::Azzera_Campi_Inserimento()
{
    ui->cmbTipo->setCurrentIndex(0);
    ui->txtCodiceCliente->clear();
    ui->txtRagioneSociale->clear();
    ui->txtCodiceAgg->clear();
    ui->txtQuantità->setText(QString());
    ui->txtCodiceSelezione->clear();
    ui->cmbIndPrezzoPeso->setCurrentIndex(0);
}

// Enables the fields that suit the type, but only while data can be entered. It depends on both
// conditions, so it has to run again when the window's state changes and not just when the type
// does.
void frmCodiciAggiuntivi::regolaTipo()
{
    const bool cliFor = tipo() == 2 || tipo() == 3;
    // Values that make no sense for the type are removed, not merely disabled, since
    // rigaInserimento reads disabled fields too.
    if (!cliFor) {
        ui->txtCodiceCliente->clear();
        ui->txtRagioneSociale->clear();
    }
    const bool dati = inStatoDati();
    ui->txtCodiceCliente->setEnabled(cliFor && dati);
    ui->lblCliFor->setEnabled(cliFor && dati);
    const bool ean13 = tipo() == 5;
    // The indicator belongs to EAN13 alone; going back to index 0 makes rows of other types carry
    // 0.
    if (!ean13)
        ui->cmbIndPrezzoPeso->setCurrentIndex(0);
    ui->cmbIndPrezzoPeso->setEnabled(ean13 && dati);
}

void frmCodiciAggiuntivi::mostraArticolo()
{
    const auto d = codici().descrizioniArticolo(chiave());
    ui->txtDescrizioneArticolo->setText(d ? d->first : QString());
    ui->txtDescrizioneArticolo2->setText(d ? d->second : QString());
}

void frmCodiciAggiuntivi::nuovoRecord()
{
    mostraArticolo();
    regolaTipo();
    azzeraVariato();
}

// Rebuilds the grid from the stored rows, adding each at the end to keep the engine's order. The
// selection is cleared so that the first insertion goes to the bottom.
void frmCodiciAggiuntivi::mostraSpeciali(const QVariantMap &)
{
    mostraArticolo();
    ui->vsMovimenti->setRowCount(0);
    for (const Riga &r : codici().righe(chiave()))
        aggiungiRiga(r, ui->vsMovimenti->rowCount());
    ui->vsMovimenti->clearSelection();
}

// By now the fields have been filled from code, so the entry fields are adjusted and any mark left
// by loading is dropped.
void frmCodiciAggiuntivi::dopoCaricamento(const QVariantMap &)
{
    regolaTipo();
    azzeraVariato();
}

// Writes a row as display texts at the given position; a position equal to the row count appends
// it.
void frmCodiciAggiuntivi::aggiungiRiga(const Riga &r, int posizione)
{
    QTableWidget *g = ui->vsMovimenti;
    g->insertRow(posizione);
    const QStringList tipi = CodiciAggiuntivi::tipi();
    // The type is later read back from the first two characters of its text, so each entry of
    // tipi() has to begin with its number. A type outside the list is shown as the bare number and
    // survives the round trip if it has at most two digits.
    const QString testi[] = {r.tipo >= 1 && r.tipo <= tipi.size() ? tipi.at(r.tipo - 1) : QString::number(r.tipo),
                             r.cliFor,
                             r.codice,
                             FormattaQuantita(r.quantita),
                             r.selezione,
                             QString::number(r.indicatore)};
    for (int c = 0; c < 6; ++c) {
        auto *it = new QTableWidgetItem(testi[c]);
        it->setTextAlignment(colonne[c].allineamento);
        // The table takes ownership of the item.
        g->setItem(posizione, c, it);
    }
}

// Turns the grid texts back into rows for saving and copying. The grid holds no hidden data, so a
// field of Riga without a column would be lost on the way. A missing cell reads as empty text,
// which gives 0 for the type and the indicator.
QList<Riga> frmCodiciAggiuntivi::righeGriglia() const
{
    QList<Riga> l;
    const QTableWidget *g = ui->vsMovimenti;
    for (int r = 0; r < g->rowCount(); ++r) {
        auto t = [g, r](int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); };
        l.append({t(0).left(2).toInt(), t(1), t(2), NumNullToZero(t(3)), t(4), t(5).toInt()});
    }
    return l;
}

// Builds a row from the entry fields in the member order of Riga. Trimming and upper case are
// repeated here so that the result does not depend on the fields having been left first.
Riga frmCodiciAggiuntivi::rigaInserimento() const
{
    return {tipo(),
            ui->txtCodiceCliente->text().trimmed(),
            ui->txtCodiceAgg->text().trimmed().toUpper(),
            NumNullToZero(ui->txtQuantità->Text()),
            ui->txtCodiceSelezione->text().trimmed().toUpper(),
            ui->cmbIndPrezzoPeso->currentIndex()};
}

void frmCodiciAggiuntivi::avviso(const QString &testo, QWidget *campo)
{
    avvisi().beep();
    mostraAvviso(testo, didascalia());
    // The focus is set after the message has closed, otherwise the message window would take it. A
    // null field leaves the focus where it was.
    if (campo)
        campo->setFocus(Qt::OtherFocusReason);
}

// Accepts or refuses the code being entered, with a message and the focus back on it when refused.
// Inserting passes true to ask the engine about duplicates as well; varia passes false, so a row
// can be re-entered under its own code.
bool frmCodiciAggiuntivi::codiceAccettabile(bool duplicati)
{
    const Riga r = rigaInserimento();
    if (r.codice.isEmpty()) {
        avviso(QStringLiteral("Campo obbligatorio."), ui->txtCodiceAgg);
        return false;
    }
    if (CodiciAggiuntivi::riservato(r.codice)) {
        avviso(QStringLiteral("Valore non valido."), ui->txtCodiceAgg);
        return false;
    }
    if (duplicati && codici().IsDuplicatoCodiceAgg(r.codice, r.tipo, r.cliFor)) {
        avviso(QStringLiteral("Valore duplicato."), ui->txtCodiceAgg);
        return false;
    }
    return true;
}

void frmCodiciAggiuntivi::inserisci()
{
    // The field being edited is validated first, so a customer code refused there never gets into
    // the grid.
    if (!campi().validaCampoAttivo() || !codiceAccettabile(true))
        return;
    segnaVariato();
    QTableWidget *g = ui->vsMovimenti;
    const int sel = g->currentRow();
    // The current row outlives clearSelection, so currentRow alone would point at a row that no
    // longer looks chosen; the cell must be selected too.
    const bool selezionata = sel >= 0 && g->item(sel, 0) && g->item(sel, 0)->isSelected();
    // A new row goes above the selected one, except when that is the last or none is selected,
    // where it goes to the end. With four rows, selecting row 1 inserts at 1 and pushes the old
    // one to 2, while selecting row 3 appends at 4.
    const int posizione = selezionata && sel < g->rowCount() - 1 ? sel : g->rowCount();
    aggiungiRiga(rigaInserimento(), posizione);
    // The new row becomes the selected one, so it also decides where the next insertion goes:
    // after appending, the next row follows it.
    g->clearSelection();
    g->setCurrentCell(posizione, 0);
    g->selectRow(posizione);
    g->scrollToItem(g->item(posizione, 0), QAbstractItemView::PositionAtTop);
    Azzera_Campi_Inserimento();
    ui->cmbTipo->setFocus(Qt::OtherFocusReason);
}

// Replacing a row takes the same reserved-code check as adding one: a special item code
// never becomes an additional code, whichever button put it in the grid.
void frmCodiciAggiuntivi::varia()
{
    if (!campi().validaCampoAttivo() || !codiceAccettabile(false))
        return;
    QTableWidget *g = ui->vsMovimenti;
    const int sel = g->currentRow();
    if (sel < 0 || !g->item(sel, 0) || !g->item(sel, 0)->isSelected()) {
        avvisi().beep();
        return;
    }
    segnaVariato();
    // Removing and inserting at the same index keeps the row's place. The index was saved
    // beforehand because removal can move the current cell; for the last row it equals the new row
    // count, which appends.
    g->removeRow(sel);
    aggiungiRiga(rigaInserimento(), sel);
    g->clearSelection();
    g->setCurrentCell(sel, 0);
    g->selectRow(sel);
    Azzera_Campi_Inserimento();
    ui->cmbTipo->setFocus(Qt::OtherFocusReason);
}

void frmCodiciAggiuntivi::cancella()
{
    QTableWidget *g = ui->vsMovimenti;
    if (g->rowCount() == 0) {
        avvisi().beep();
        return;
    }
    const int sel = g->currentRow();
    const bool selezionata = sel >= 0 && g->item(sel, 0) && g->item(sel, 0)->isSelected();
    // With nothing selected the last row is removed, which undoes an addition at the bottom.
    const int r = selezionata ? sel : g->rowCount() - 1;
    g->removeRow(r);
    segnaVariato();
    if (selezionata && g->rowCount() > 0) {
        // Selects the row that moved up into the gap, or the new last one. Deleting row 3 of four
        // leaves rows 0 to 2, so qMin(3, 2) selects row 2; deleting row 1 selects the former row
        // 2, now at 1.
        const int ora = qMin(r, g->rowCount() - 1);
        g->setCurrentCell(ora, 0);
        g->selectRow(ora);
    }
    Azzera_Campi_Inserimento();
    ui->cmbTipo->setFocus(Qt::OtherFocusReason);
}

void frmCodiciAggiuntivi::copiaRiga(int riga)
{
    QTableWidget *g = ui->vsMovimenti;
    if (riga < 0 || riga >= g->rowCount()) {
        avvisi().beep();
        return;
    }
    const Riga r = righeGriglia().at(riga);
    // The type has to be set first: its change runs regolaTipo, which can clear the customer code
    // and reset the indicator, so setting it later would wipe values just copied. An unknown type
    // is brought to the nearest entry.
    ui->cmbTipo->setCurrentIndex(qBound(0, r.tipo - 1, ui->cmbTipo->count() - 1));
    ui->txtCodiceCliente->setText(r.cliFor);
    // Called to show the name. Its result is ignored, so a code no longer on file gives a warning
    // but the rest of the row is still copied.
    if (!r.cliFor.isEmpty())
        (void) validaCliFor();
    ui->txtCodiceAgg->setText(r.codice);
    ui->txtQuantità->setText(FormattaQuantita(r.quantita));
    ui->txtCodiceSelezione->setText(r.selezione);
    ui->cmbIndPrezzoPeso->setCurrentIndex(qBound(0, r.indicatore, 2));
    ui->cmbTipo->setFocus(Qt::OtherFocusReason);
}

void frmCodiciAggiuntivi::calcolaCheck()
{
    if (tipo() != 4 && tipo() != 5) {
        avviso(QStringLiteral("Calcolo 'Check Digit' attualmente supportato solo per codici EAN8 ed EAN13."), nullptr);
        return;
    }
    // An empty result is the engine's sign that the code cannot be completed; the field keeps what
    // was typed.
    const QString c = CodiciAggiuntivi::conCheckDigit(ui->txtCodiceAgg->text(), tipo());
    if (c.isEmpty()) {
        avviso(QStringLiteral("Lunghezza codice aggiuntivo errata."), ui->txtCodiceAgg);
        return;
    }
    ui->txtCodiceAgg->setText(c);
}

// Checks the customer or supplier code and shows its name. Returning false refuses the field,
// while true also covers an empty code and the cases where a search will settle the value.
bool frmCodiciAggiuntivi::validaCliFor()
{
    // While a search is running the text may not be final, so it is neither looked up nor refused.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    QLineEdit *c = ui->txtCodiceCliente;
    const QString t = c->text().trimmed();
    if (ContieneNonCifre(t)) {
        // Text that is not all digits is used to start a search. The search opens from the event
        // loop, after the current focus change has finished, and the field is accepted meanwhile
        // because f4CliFor validates again when the search ends.
        QTimer::singleShot(0, this, [this] { f4CliFor(); });
        return true;
    }
    const QString k = FormattaCodice6Cifre(t);
    // Zero means no code: a typed 0 formats to 000000 and is cleared together with the name.
    if (t.isEmpty() || k == QLatin1String("000000")) {
        c->clear();
        ui->txtRagioneSociale->clear();
        return true;
    }
    c->setText(k);
    // The type goes along because the same number can belong to different names among suppliers
    // and customers.
    const auto r = codici().ragioneSociale(k, tipo());
    if (!r) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice non in archivio."), didascalia());
        c->selectAll();
        return false;
    }
    ui->txtRagioneSociale->setText(*r);
    return true;
}

void frmCodiciAggiuntivi::f4CliFor()
{
    const QString archivio = tipo() == 2 ? QStringLiteral("F") : QStringLiteral("C");
    LostFocus_Campo(ui->txtCodiceCliente);
    // The archive letter is captured by value, so the search does not depend on this method's
    // local. When it ends, the code is validated to show the name before the focus returns to the
    // field.
    ApriRicercaDaCampo(
        ui->txtCodiceCliente,
        [archivio](clsRicerca &r, const QString &t) { return r.F4CliFor(t, parametriCodiciAggiuntivi(), archivio); },
        [this] {
            window()->activateWindow();
            (void) validaCliFor();
            ui->txtCodiceCliente->setFocus(Qt::OtherFocusReason);
        });
}

// Asks for an item and at least one row, so a list cannot be emptied by saving a blank grid.
bool frmCodiciAggiuntivi::verificaObbligatori()
{
    if (chiave().isEmpty()) {
        avviso(QStringLiteral("Campo obbligatorio."), campoChiave());
        return false;
    }
    if (ui->vsMovimenti->rowCount() > 0)
        return true;
    avviso(QStringLiteral("Inserire almeno un rigo nella tabella dei codici aggiuntivi."), ui->cmbTipo);
    return false;
}

bool frmCodiciAggiuntivi::Salva_Record()
{
    const QString k = chiave();
    if (k.isEmpty())
        return false;
    // The rows are saved as one list under the item code. Any outcome other than Salvato leaves
    // the change mark set and the grid untouched, so the work is not lost.
    if (codici().salvaLista(k, righeGriglia(), token()) != AnagraficaBase::Esito::Salvato)
        return false;
    azzeraVariato();
    // After a save there is a stored list to delete, which a new record did not have.
    strumento(QStringLiteral("mnuCancella"))->setEnabled(true);
    return true;
}

void frmCodiciAggiuntivi::Stampa()
{
    frmStampaCodAgg d(window());
    d.exec();
}

bool frmCodiciAggiuntivi::eventFilter(QObject *o, QEvent *e)
{
    // Enter in a filled code goes on to the quantity; in an empty one it saves the list.
    if (o == ui->txtCodiceAgg && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !ui->txtCodiceAgg->text().trimmed().isEmpty()) {
            campi().spostaFocus(ui->txtQuantità);
            // Returning true consumes the key; passed on to the base filter, the same Enter could
            // also trigger the save.
            return true;
        }
    }
    return frmAnagraficaBase::eventFilter(o, e);
}
