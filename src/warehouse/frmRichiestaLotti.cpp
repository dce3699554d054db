/*
 * Splits the quantity of a warehouse movement over the lots of an item. The left grid lists the
 * lots with their stock, the right one the quantities assigned; assegna, rilascia, cambiaUtilizzo
 * and NuovoLotto move quantities between them. When unloading they also adjust the stock on the
 * left and record the use in m_utilizzati. CalcolaTotali then refreshes m_utilizzo, on which
 * scoperta and Ok rely. RichiediLotti sets up the window in order (data, mode, lots), and Ok
 * publishes the result through LottiScelti and AccumulaQtaLottoUtilizzato.
 */
#include "warehouse/frmRichiestaLotti.h"
#include "ui_frmRichiestaLotti.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheTabelle.h"
#include "rules/CausaleMagazzino.h"
#include "rules/LottiMagazzino.h"
#include "warehouse/SelezioneLotti.h"
#include "warehouse/frmNuovoLotto.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// A twip is 1/1440 inch, so 15 make a pixel at 96 dpi. The division drops the remainder: 1100
// twips give 73 pixels.
constexpr int PixelDaTwips(int twips)
{
    return twips / 15;
}

constexpr int ColLotto = 0;
constexpr int ColDescrizione = 1;
constexpr int ColQuantita = 2;
// Hidden. In the right grid it holds the row number of the lot in the left grid, which stays valid
// because left rows are only appended, or cleared together with the right ones; in the left grid
// it is empty.
constexpr int ColId = 3;

// For display only: the full value is kept in the cell's UserRole.
const QString MascheraQuantita = QStringLiteral("###,###,##0.000");

} // namespace

// The editor of an assigned quantity: a refused value keeps the cell in editing.
class EditorUtilizzo final : public QStyledItemDelegate
{
public:
    explicit EditorUtilizzo(frmRichiestaLotti *finestra)
        : QStyledItemDelegate(finestra)
        , m_finestra(finestra)
    {}

    void setEditorData(QWidget *editor, const QModelIndex &indice) const override
    {
        // The editor starts from the formatted text, so confirming it unchanged parses the number
        // as shown, not the full value kept in the cell.
        static_cast<QLineEdit *>(editor)->setText(indice.data(Qt::DisplayRole).toString());
    }

    // Applied by the window (cambiaUtilizzo) once the value is accepted.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

protected:
    // Enter and Tab are handled here instead of by the base class, which would commit through
    // setModelData, left empty in this delegate. Returning true consumes the key, so after a
    // refusal the editor simply stays open.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *editor = qobject_cast<QLineEdit *>(o);
        if (!editor)
            return QStyledItemDelegate::eventFilter(o, e);
        if (e->type() == QEvent::KeyPress) {
            const int tasto = static_cast<QKeyEvent *>(e)->key();
            if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter || tasto == Qt::Key_Tab || tasto == Qt::Key_Backtab) {
                if (!m_finestra->cambiaUtilizzo(m_finestra->ui->grdLottiUtilizzati->currentRow(), editor->text()))
                    return true;
                // NoHint closes the editor without opening the next cell, even when Tab was
                // pressed.
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            // Leaving the cell without Enter drops what was typed.
            emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            // Skips the base filter, which would commit on losing focus, while the line edit still
            // receives the event.
            return false;
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }

private:
    frmRichiestaLotti *m_finestra;
};

frmRichiestaLotti::frmRichiestaLotti(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmRichiestaLotti>())
{
    ui->setupUi(this);
    const QStringList sinistra = {QStringLiteral("Lotto"),
                                  QStringLiteral("Descrizione"),
                                  QStringLiteral("Esistenza"),
                                  QStringLiteral("ID"),
                                  QStringLiteral("Creazione"),
                                  QStringLiteral("Scadenza")};
    QStringList destra = sinistra;
    destra[ColQuantita] = QStringLiteral("Utilizzo");
    const int larghezze[] = {1100, 1500, 1000, 250, 850, 850};
    for (QTableWidget *g : {ui->grdLottiDisponibili, ui->grdLottiUtilizzati}) {
        g->setColumnCount(6);
        g->setHorizontalHeaderLabels(g == ui->grdLottiDisponibili ? sinistra : destra);
        for (int c = 0; c < 6; ++c)
            g->setColumnWidth(c, PixelDaTwips(larghezze[c]) + 10);
        g->setColumnHidden(ColId, true);
        g->verticalHeader()->hide();
        g->setFont(QFont(QStringLiteral("Arial Narrow"), g->font().pointSize()));
        // The grids' key presses pass through eventFilter before the grids see them.
        g->installEventFilter(this);
    }
    // Creation and expiry stay hidden on the right, where assegna adds rows of only four cells.
    for (int c = 4; c < 6; ++c)
        ui->grdLottiUtilizzati->setColumnHidden(c, true);
    auto *editore = new EditorUtilizzo(this);
    ui->grdLottiUtilizzati->setItemDelegateForColumn(ColQuantita, editore);
    connect(ui->grdLottiDisponibili, &QTableWidget::cellDoubleClicked, this, [this] { assegna(); });
    connect(ui->grdLottiUtilizzati, &QTableWidget::cellDoubleClicked, this, [this] { rilascia(); });
    connect(ui->cmdIns, &QPushButton::clicked, this, [this] { assegna(); });
    connect(ui->cmdCanc, &QPushButton::clicked, this, [this] { rilascia(); });
    connect(ui->chkTuttiLotti, &QCheckBox::clicked, this, [this](bool tutti) {
        CaricaLottiArticolo(ui->txtDeposito->text(), ui->txtCodiceArticolo->text(), tutti);
    });
    connect(ui->mnuOk, &QAction::triggered, this, [this, editore] {
        // A quantity still being typed is checked first, as Enter would.
        auto *editor = qobject_cast<QLineEdit *>(focusWidget());
        // The focused line edit counts as a cell editor only if it lies inside the right grid; the
        // window's other text fields are ignored.
        if (editor && ui->grdLottiUtilizzati->isAncestorOf(editor)) {
            if (!cambiaUtilizzo(ui->grdLottiUtilizzati->currentRow(), editor->text()))
                return;
            emit editore->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
        Ok();
    });
    connect(ui->mnuNuovoLotto, &QAction::triggered, this, [this] { NuovoLotto(); });
    connect(ui->mnuChiudi, &QAction::triggered, this, [this] { reject(); });
    setModalitàCarico(false);
}

frmRichiestaLotti::~frmRichiestaLotti() = default;

// The mode decides whether assigning touches the stock on the left and m_utilizzati: both change
// only when unloading. Rows already assigned are not recalculated, so set it before the user
// starts.
void frmRichiestaLotti::setModalitàCarico(bool carico)
{
    m_carico = carico;
    ui->cmbTipo->setCurrentIndex(carico ? 0 : 1);
    ui->lblLottiUtilizzati->setText(carico ? QStringLiteral("Lotti caricati") : QStringLiteral("Lotti scaricati"));
}

// Besides being shown, the warehouse and item fields are read back later as the keys under which
// the use of each lot is recorded.
void frmRichiestaLotti::imposta(const QString &causale,
                                const QString &desCausale,
                                const QString &deposito,
                                const QString &desDeposito,
                                const QString &articolo,
                                const QString &desArticolo,
                                double quantita)
{
    ui->txtCausale->setText(causale);
    ui->txtDesCausale->setText(desCausale);
    ui->txtDeposito->setText(deposito);
    ui->txtDesDeposito->setText(desDeposito);
    ui->txtCodiceArticolo->setText(articolo);
    ui->txtDesArticolo->setText(desArticolo);
    // The quantity counts as it is shown, at the company's quantity decimals, as the totals do.
    ui->txtQuantità->setText(FormattaQuantita(quantita));
    // With two decimals, 1.256 is shown as 1.26 and counts as 1.26. The unrounded value is used
    // only if the shown text cannot be read back as a number.
    m_quantita = TestoInNumero(ui->txtQuantità->text()).value_or(quantita);
}

// Both grids are emptied together because the rows on the right refer to those on the left by
// number. The stock is passed as a number, and its cell text is left blank for impostaQuantita to
// fill.
void frmRichiestaLotti::CaricaLottiArticolo(const QString &deposito, const QString &articolo, bool tuttiLotti)
{
    ui->grdLottiDisponibili->setRowCount(0);
    ui->grdLottiUtilizzati->setRowCount(0);
    const auto lotti = SelezioneLotti::lottiDisponibili(Sessione::corrente().database(), deposito, articolo, tuttiLotti);
    for (const LottoElencato &l : lotti)
        aggiungiRiga(ui->grdLottiDisponibili,
                     {l.lotto, l.descrizione, QString(), QString(), l.creazione, l.scadenza},
                     l.esistenza);
    CalcolaTotali();
}

// The cells follow the column order and may stop before the last column, but must reach
// ColQuantita, because impostaQuantita writes into that item without checking that it exists.
void frmRichiestaLotti::aggiungiRiga(QTableWidget *g, const QStringList &celle, double quantita)
{
    const int r = g->rowCount();
    g->insertRow(r);
    for (int c = 0; c < celle.size(); ++c) {
        auto *item = new QTableWidgetItem(celle.at(c));
        item->setTextAlignment(c == ColQuantita || c == ColId ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                               : c < ColQuantita              ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                                              : Qt::Alignment(Qt::AlignCenter));
        // Only the quantity of an assigned lot is typed over.
        if (!(g == ui->grdLottiUtilizzati && c == ColQuantita))
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        g->setItem(r, c, item);
    }
    impostaQuantita(g, r, quantita);
}

// Reads the full value from UserRole, not the formatted text, so sums and differences do not pick
// up the mask's rounding. The row must exist.
double frmRichiestaLotti::quantitaRiga(QTableWidget *g, int riga) const
{
    return g->item(riga, ColQuantita)->data(Qt::UserRole).toDouble();
}

// Quantities are to be changed through here, so that the kept value and the shown text stay in
// step: 12.3456 is kept whole while the cell shows three decimals.
void frmRichiestaLotti::impostaQuantita(QTableWidget *g, int riga, double quantita)
{
    QTableWidgetItem *item = g->item(riga, ColQuantita);
    item->setData(Qt::UserRole, quantita);
    item->setText(FormattaMaschera(quantita, MascheraQuantita));
}

// Rounds the sums, not the single rows: with two decimals, two rows of 1.004 give 2.008 and count
// as 2.01, whereas rounding each row first would give 2.00.
void frmRichiestaLotti::CalcolaTotali()
{
    double disponibile = 0;
    for (int r = 0; r < ui->grdLottiDisponibili->rowCount(); ++r)
        disponibile += quantitaRiga(ui->grdLottiDisponibili, r);
    double utilizzo = 0;
    for (int r = 0; r < ui->grdLottiUtilizzati->rowCount(); ++r)
        utilizzo += quantitaRiga(ui->grdLottiUtilizzati, r);
    ui->txtQtaDisponibile->setText(FormattaQuantita(disponibile));
    ui->txtQtaUtilizzo->setText(FormattaQuantita(utilizzo));
    // The totals count as they are shown, at the company's quantity decimals.
    m_utilizzo = TestoInNumero(ui->txtQtaUtilizzo->text()).value_or(utilizzo);
}

// Positive while something is still to be assigned, negative when the lots exceed the request: 10
// requested and 7.5 assigned leave 2.5.
double frmRichiestaLotti::scoperta() const
{
    return m_quantita - m_utilizzo;
}

// When loading, the chosen lot takes all that is uncovered. When unloading it takes the smaller of
// its stock and the uncovered quantity: with 10 uncovered and 4 in stock it assigns 4, leaves 0 on
// the left, and 6 remain for other lots.
void frmRichiestaLotti::assegna()
{
    QTableWidget *g = ui->grdLottiDisponibili;
    const auto scelte = g->selectionModel()->selectedRows();
    if (scelte.isEmpty()) {
        avvisi().beep();
        return;
    }
    const int r = scelte.first().row();
    const QString lotto = g->item(r, ColLotto)->text();
    const QString descrizione = g->item(r, ColDescrizione)->text();
    const double scoperto = scoperta();
    double assegnato = scoperto;
    if (!m_carico) {
        const double esistenza = quantitaRiga(g, r);
        assegnato = esistenza < scoperto ? esistenza : scoperto;
        impostaQuantita(g, r, esistenza - assegnato);
        // The last argument is false when a quantity is taken and true when it is given back, as
        // in rilascia.
        m_utilizzati.accumula(ui->txtDeposito->text(), ui->txtCodiceArticolo->text(), lotto, assegnato, false);
    }
    // The left row number goes into the hidden column, so that rilascia and cambiaUtilizzo find
    // the stock to correct.
    aggiungiRiga(ui->grdLottiUtilizzati, {lotto, descrizione, QString(), QString::number(r)}, assegnato);
    CalcolaTotali();
}

// Undoes an assignment: when unloading, the quantity goes back to the stock of its left row and
// out of m_utilizzati. When loading there is no stock to restore and the row is just removed.
void frmRichiestaLotti::rilascia()
{
    QTableWidget *g = ui->grdLottiUtilizzati;
    const auto scelte = g->selectionModel()->selectedRows();
    if (scelte.isEmpty()) {
        avvisi().beep();
        return;
    }
    const int r = scelte.first().row();
    if (!m_carico) {
        const double q = quantitaRiga(g, r);
        const int sinistra = g->item(r, ColId)->text().toInt();
        if (sinistra >= 0 && sinistra < ui->grdLottiDisponibili->rowCount())
            impostaQuantita(ui->grdLottiDisponibili, sinistra, quantitaRiga(ui->grdLottiDisponibili, sinistra) + q);
        m_utilizzati.accumula(ui->txtDeposito->text(),
                              ui->txtCodiceArticolo->text(),
                              g->item(r, ColLotto)->text(),
                              q,
                              true);
    }
    // Removed last, because the quantity, the lot and the left row number are all read from this
    // row.
    g->removeRow(r);
    CalcolaTotali();
}

// Returns false to keep the cell in editing and true to let it close. The cell editor calls it on
// Enter or Tab, and the Ok action calls it for a quantity still being typed. A row outside the
// grid changes nothing and counts as accepted.
bool frmRichiestaLotti::cambiaUtilizzo(int riga, const QString &testo)
{
    QTableWidget *g = ui->grdLottiUtilizzati;
    if (riga < 0 || riga >= g->rowCount())
        return true;
    const auto nuovo = TestoInNumero(testo);
    // Text that is not a number and zero are refused, each with its own message; a negative number
    // is accepted.
    if (!nuovo || *nuovo == 0) {
        avvisi().beep();
        mostraAvviso(nuovo ? QStringLiteral("Inserire un valore numerico diverso da zero.")
                           : QStringLiteral("Inserire un valore numerico valido."),
                     windowTitle());
        return false;
    }
    const double vecchio = quantitaRiga(g, riga);
    if (!m_carico) {
        // No upper limit: the lot's stock shown on the left may go below zero.
        const int sinistra = g->item(riga, ColId)->text().toInt();
        // Puts the old quantity back and takes the new one in a single step: with 6 left, changing
        // 4 into 7 gives 6 + 4 - 7 = 3, and changing it into 12 gives -2.
        if (sinistra >= 0 && sinistra < ui->grdLottiDisponibili->rowCount())
            impostaQuantita(ui->grdLottiDisponibili,
                            sinistra,
                            quantitaRiga(ui->grdLottiDisponibili, sinistra) + vecchio - *nuovo);
        const QString lotto = g->item(riga, ColLotto)->text();
        // The old quantity is withdrawn in full before the new one is recorded, so m_utilizzati
        // ends up with just the new one for this row.
        m_utilizzati.accumula(ui->txtDeposito->text(), ui->txtCodiceArticolo->text(), lotto, vecchio, true);
        m_utilizzati.accumula(ui->txtDeposito->text(), ui->txtCodiceArticolo->text(), lotto, *nuovo, false);
    }
    impostaQuantita(g, riga, *nuovo);
    CalcolaTotali();
    return true;
}

void frmRichiestaLotti::Ok()
{
    // An exact comparison works here because both numbers were read back from text formatted by
    // the same FormattaQuantita. Answering Yes, the default, returns to the window; No goes on
    // with the difference.
    if (m_utilizzo != m_quantita) {
        avvisi().beep();
        if (avvisi().domanda(QStringLiteral("La quantità evasa con i lotti non corrisponde con quella da evadere.\n"
                                            "Vuoi correggere?"),
                             windowTitle(),
                             Avvisi::Pulsanti::SiNo,
                             Avvisi::Icona::Domanda,
                             Avvisi::Risposta::Si)
            == Avvisi::Risposta::Si)
            return;
    }
    QTableWidget *g = ui->grdLottiUtilizzati;
    if (g->rowCount() == 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Indicare almeno un lotto utilizzato."), windowTitle());
        return;
    }
    QList<LottoScelto> scelti;
    const QString articolo = ui->txtCodiceArticolo->text();
    for (int r = 0; r < g->rowCount(); ++r)
        scelti.append({articolo, g->item(r, ColLotto)->text(), quantitaRiga(g, r)});
    // The difference becomes an entry without a lot code, which brings the list back to the
    // requested quantity: 10 requested and 7 assigned add 3, while 12 assigned add -2.
    if (m_utilizzo != m_quantita)
        scelti.append({articolo, QString(), m_quantita - m_utilizzo});
    // Replaces the whole shared list, so choices from an earlier request do not remain in it.
    LottiScelti() = scelti;
    // The use of the lots is passed on only at confirmation; until then it stays in m_utilizzati,
    // so closing the window without Ok leaves the shared count as it was.
    for (const LottiUtilizzati::Voce &v : m_utilizzati.voci())
        AccumulaQtaLottoUtilizzato(v.deposito, v.articolo, v.lotto, v.quantita, false);
    m_utilizzati.azzera();
    accept();
}

// The dialog may also return a stored lot. In that case only its description and dates are
// refreshed in the left grid, if it is listed there, and nothing is assigned.
void frmRichiestaLotti::NuovoLotto()
{
    const QString articolo = ui->txtCodiceArticolo->text();
    frmNuovoLotto d(this);
    d.imposta(articolo, ui->txtDesArticolo->text());
    d.exec();
    if (!d.premutoOk)
        return;
    QTableWidget *sinistra = ui->grdLottiDisponibili;
    if (!d.IsNewRecord) {
        for (int r = 0; r < sinistra->rowCount(); ++r)
            if (sinistra->item(r, ColLotto)->text() == d.lotto) {
                sinistra->item(r, ColDescrizione)->setText(d.DesLotto);
                sinistra->item(r, 4)->setText(d.DataCreazione);
                sinistra->item(r, 5)->setText(d.DataScadenza);
            }
        return;
    }
    // The new lot takes what is still uncovered: on the left it shows what unloading it leaves.
    const double scoperto = scoperta();
    // With 5 uncovered, unloading shows -5 on the left and 5 on the right, and releasing the row
    // brings the left back to 0.
    aggiungiRiga(sinistra,
                 {d.lotto, d.DesLotto, QString(), QString(), d.DataCreazione, d.DataScadenza},
                 m_carico ? 0 : -scoperto);
    // The left row must be added first: its number, rowCount() - 1, is what links the two rows.
    aggiungiRiga(ui->grdLottiUtilizzati,
                 {d.lotto, d.DesLotto, QString(), QString::number(sinistra->rowCount() - 1)},
                 scoperto);
    if (!m_carico)
        m_utilizzati.accumula(ui->txtDeposito->text(), articolo, d.lotto, scoperto, false);
    CalcolaTotali();
}

// Stops printable keys outside the assigned quantity column, where the grid would otherwise use
// them to search for a row. Arrows, Enter and other keys without printable text go through.
bool frmRichiestaLotti::eventFilter(QObject *o, QEvent *e)
{
    auto *g = qobject_cast<QTableWidget *>(o);
    // While a quantity is typed the keys go to its editor, not to the grid.
    if (g && e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        // Typing over a lot, its description or a stock beeps.
        if (!k->text().isEmpty() && k->text().at(0).isPrint()
            && !(g == ui->grdLottiUtilizzati && g->currentColumn() == ColQuantita)) {
            avvisi().beep();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Does nothing for an item that is not managed by lots. Otherwise it blocks until the window
// closes; it returns no value, and the choice is found in LottiScelti, which this window writes
// only on Ok.
void RichiediLotti(const QString &causale,
                   const QString &deposito,
                   const QString &articolo,
                   double quantita,
                   bool carico,
                   QWidget *padre)
{
    DatabaseAzienda &db = Sessione::corrente().database();
    if (!IsGestioneLotti(db, articolo))
        return;
    avvisi().cursoreAttesa(true);
    frmRichiestaLotti finestra(padre);
    finestra.imposta(causale,
                     CausaleMagazzino::leggi(db, causale).descrizione,
                     deposito,
                     GetDescrizioneDeposito(db, deposito),
                     articolo,
                     GetDescrizioneArticolo(db, articolo),
                     quantita);
    finestra.setModalitàCarico(carico);
    finestra.CaricaLottiArticolo(deposito, articolo, false);
    // The wait cursor covers only the loading and must be off before exec, which waits for the
    // user.
    avvisi().cursoreAttesa(false);
    finestra.exec();
}
