/*
 * Shows the last and the last but one price of an item, one row for each customer or supplier, and
 * keeps the chosen last price with its discounts for the caller to read. The constructor prepares
 * the grid, CaricaListaPrezzi fills it, then Ok or Chiudi sets the result fields before closing.
 * Rows travel as text with columns parted by bars, in the order of ColonnaPrezzi.
 */
#include "items/frmLookupUltimiPrezzi.h"
#include "ui_frmLookupUltimiPrezzi.h"

#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "items/GestioneUltimiPrezzi.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// The heading table, the joined row text and the cells read by Ok all follow this order, so a
// column added or moved here must change there too. Colonne stays last because its value, 11, is
// the number of columns.
enum ColonnaPrezzi {
    Tipo,
    Codice,
    Nome,
    UltPrezzo,
    UltData,
    UltSconto1,
    UltSconto2,
    PenPrezzo,
    PenData,
    PenSconto1,
    PenSconto2,
    Colonne
};

} // namespace

frmLookupUltimiPrezzi::frmLookupUltimiPrezzi(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmLookupUltimiPrezzi>())
    , m_ultimi(std::make_unique<GestioneUltimiPrezzi>(Sessione::corrente().database()))
{
    ui->setupUi(this);
    ImpostaGriglia();
    // Enter on a button presses it; anywhere else it confirms the row.
    altriTasti([](QKeyEvent *e) {
        auto *b = qobject_cast<QPushButton *>(QApplication::focusWidget());
        if (!b || (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter))
            return false;
        b->click();
        return true;
    });
    suInvio([this] { Ok(); });
    suEsc([this] { Chiudi(); });
    connect(ui->vsPrezzi, &QTableWidget::cellDoubleClicked, this, [this] { Ok(); });
    connect(ui->mnuOk, &QPushButton::clicked, this, [this] { Ok(); });
    connect(ui->mnuChiudi, &QPushButton::clicked, this, [this] { Chiudi(); });
    adjustSize(); // centred at the size it opens with
    CentraForm(this);
}

frmLookupUltimiPrezzi::~frmLookupUltimiPrezzi() = default;

// Must run before any row is added: Aggiungi_Rigo_Griglia takes each column's alignment from the
// header items created here.
void frmLookupUltimiPrezzi::ImpostaGriglia()
{
    struct Col
    {
        const char *titolo;
        int twips;
        Qt::Alignment allineamento;
    };
    const Qt::Alignment c = Qt::AlignCenter, s = Qt::AlignLeft | Qt::AlignVCenter,
                        d = Qt::AlignRight | Qt::AlignVCenter;
    static const Col colonne[Colonne] = {{"C/F", 400, c},
                                         {"Codice", 800, c},
                                         {"RagioneSociale", 2700, s},
                                         {"Ult.Prz.", 1000, d},
                                         {"Data Ult.Prz", 1000, c},
                                         {"Ult.Sc.1", 800, d},
                                         {"Ult.Sc.2", 800, d},
                                         {"Pen.Prz.", 1000, d},
                                         {"Data Pen.Prz", 1000, c},
                                         {"Pen.Sc.1", 800, d},
                                         {"Pen.Sc.2", 800, d}};
    QTableWidget *g = ui->vsPrezzi;
    g->setColumnCount(Colonne);
    QStringList titoli;
    for (const Col &k : colonne)
        titoli << QString::fromUtf8(k.titolo);
    g->setHorizontalHeaderLabels(titoli);
    for (int i = 0; i < Colonne; ++i) {
        // Widths are given in twips and converted to pixels, with 12 pixels added to each.
        g->setColumnWidth(i, daTwips(colonne[i].twips) + 12);
        // The header item carries the alignment for the cells below it, so the table of columns is
        // needed only in this method.
        g->horizontalHeaderItem(i)->setData(Qt::UserRole, int(colonne[i].allineamento));
    }
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont f(QStringLiteral("Liberation Sans Narrow"));
    // The point size is taken from the grid's present font, so only the typeface changes.
    f.setPointSizeF(g->font().pointSizeF());
    g->setFont(f);
}

void frmLookupUltimiPrezzi::Azzera_Griglie()
{
    ui->vsPrezzi->setRowCount(0);
}

// `riga` counts from 1 and inserts before that row; any value outside the grid appends. With three
// rows, 2 inserts at index 1, while 0 or 4 adds at index 3. The new row ends up as the only one
// selected.
void frmLookupUltimiPrezzi::Aggiungi_Rigo_Griglia(const QString &testo, int riga)
{
    QTableWidget *g = ui->vsPrezzi;
    g->clearSelection();
    const int r = riga > 0 && riga <= g->rowCount() ? riga - 1 : g->rowCount();
    g->insertRow(r);
    const QStringList colonne = testo.split(QLatin1Char('|'));
    for (int c = 0; c < Colonne; ++c) {
        // value() gives an empty string for a missing part, so a short text still fills all the
        // columns; parts beyond the last column are ignored.
        auto *it = new QTableWidgetItem(colonne.value(c));
        it->setTextAlignment(Qt::Alignment(g->horizontalHeaderItem(c)->data(Qt::UserRole).toInt()));
        g->setItem(r, c, it);
    }
    g->selectRow(r);
}

void frmLookupUltimiPrezzi::CaricaListaPrezzi(const QString &codiceArticolo)
{
    avvisi().cursoreAttesa(true);
    Azzera_Griglie();
    // A description already in the field is kept, which saves the lookup; an unknown item leaves
    // it blank.
    if (ui->txtDescrizioneArticolo->text().isEmpty())
        ui->txtDescrizioneArticolo->setText(m_ultimi->descrizioneArticolo(codiceArticolo).value_or(QString()));
    const auto righe = m_ultimi->elencoArticolo(codiceArticolo);
    // The query failed: the wait cursor is taken off before the message appears, and the grid
    // stays empty.
    if (!righe) {
        avvisi().cursoreAttesa(false);
        erroreNonGestito(m_ultimi->db().ultimoErrore(), windowTitle());
        return;
    }
    // A missing date, such as that of a last but one price that never existed, is shown as a blank
    // cell.
    auto data = [](const QVariant &v) { return v.isNull() ? QString() : TestoData(TestoInData(v)); };
    for (const auto &r : *righe)
        Aggiungi_Rigo_Griglia(QStringList{r.tipo,
                                          r.codice,
                                          r.ragioneSociale,
                                          FormattaImporto(Valuta::daDouble(r.ultimoPrezzo), QString(), true),
                                          data(r.dataUltimo),
                                          FormattaNumero(r.ultimoSconto1),
                                          FormattaNumero(r.ultimoSconto2),
                                          FormattaImporto(Valuta::daDouble(r.penultimoPrezzo), QString(), true),
                                          data(r.dataPenultimo),
                                          FormattaNumero(r.penultimoSconto1),
                                          FormattaNumero(r.penultimoSconto2)}
                                  .join(QLatin1Char('|')));
    // Each added row selected itself, so the last one would still be selected; clearing it makes
    // the user choose, and Ok refuses to go on without a choice.
    ui->vsPrezzi->clearSelection();
    avvisi().cursoreAttesa(false);
}

// Hands back the last price and its two discounts, even if the cell clicked belongs to the last
// but one price. The numbers are read from the cells' text, so the caller receives them as
// displayed.
void frmLookupUltimiPrezzi::Ok()
{
    const QList<QTableWidgetItem *> scelti = ui->vsPrezzi->selectedItems();
    if (scelti.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Selezionare un prezzo."), windowTitle());
        return;
    }
    const int r = scelti.first()->row();
    auto numero = [this, r](int c) { return NumNullToZero(ui->vsPrezzi->item(r, c)->text()); };
    UltimoPrezzoSelezionato = numero(UltPrezzo);
    UltimoSconto1Selezionato = numero(UltSconto1);
    UltimoSconto2Selezionato = numero(UltSconto2);
    // Set before accept(), so that the result is complete when the dialog's closing reaches the
    // caller.
    premutoOk = true;
    accept();
}

// Zeroes the results as well as premutoOk, so values chosen in an earlier opening of the same
// dialog cannot be taken for a new choice.
void frmLookupUltimiPrezzi::Chiudi()
{
    UltimoPrezzoSelezionato = 0;
    UltimoSconto1Selezionato = 0;
    UltimoSconto2Selezionato = 0;
    premutoOk = false;
    reject();
}
