/*
 * Runs a modal list of one item's lots in one deposit and hands the code of the chosen row back to
 * the caller. RichiediLotto fills the key fields, loads the grid from SelezioneLotti and then runs
 * the dialog; Ok copies column 0 of the selected row into lotto and sets premutoOk, the flag that
 * decides whether the caller's string is written. A lot created or varied through frmNuovoLotto is
 * written straight into the grid, without another read. Loader, header and mostraLottoSalvato
 * share one column order, so a change to one must reach the others.
 */
#include "warehouse/frmRichiestaLotto.h"
#include "ui_frmRichiestaLotto.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ui/ControlliForm.h"
#include "warehouse/frmNuovoLotto.h"
#include "warehouse/SelezioneLotti.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace {

// Integer division, so 1100 gives 73; the constructor adds 10 and the first column ends up 83
// pixels wide.
constexpr int PixelDaTwipsLotto(int twips)
{
    return twips / 15;
}

} // namespace

frmRichiestaLotto::frmRichiestaLotto(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmRichiestaLotto>())
{
    ui->setupUi(this);
    auto *g = ui->vsGriglia;
    g->setColumnCount(8);
    g->setHorizontalHeaderLabels({QStringLiteral("Lotto"),
                                  QStringLiteral("Descrizione"),
                                  QStringLiteral("Esistenza"),
                                  QStringLiteral("Creazione"),
                                  QStringLiteral("Scadenza"),
                                  QStringLiteral("Note "),
                                  QStringLiteral("Libero1"),
                                  QStringLiteral("Libero2")});
    const int larghezze[] = {1100, 1800, 1500, 900, 900, 1500, 1500, 1500};
    for (int c = 0; c < 8; ++c)
        g->setColumnWidth(c, PixelDaTwipsLotto(larghezze[c]) + 10);
    g->verticalHeader()->hide();
    g->installEventFilter(this);
    connect(g, &QTableWidget::cellDoubleClicked, this, [this] { Ok(); });
    connect(ui->chkTuttiLotti, &QCheckBox::clicked, this, [this] { CaricaLottiArticolo(); });
    connect(ui->mnuOk, &QAction::triggered, this, [this] { Ok(); });
    connect(ui->mnuNuovoLotto, &QAction::triggered, this, [this] { NuovoLotto(); });
    connect(ui->mnuVariaLotto, &QAction::triggered, this, [this] { VariaLotto(); });
    // VariaLotto may have left a code in lotto, so closing from the menu empties it; premutoOk is
    // still false here.
    connect(ui->mnuChiudi, &QAction::triggered, this, [this] {
        lotto.clear();
        reject();
    });
    ImpostaScorciatoieMenu(ui->acbControlli);
}

frmRichiestaLotto::~frmRichiestaLotto() = default;

void frmRichiestaLotto::imposta(const QString &deposito, const QString &articolo)
{
    ui->txtDeposito->setText(deposito);
    ui->txtCodiceArticolo->setText(articolo);
}

// Rebuilds the grid from the current fields, so imposta has to come first. Rows that
// mostraLottoSalvato added by hand are dropped and come back only if the query returns them.
void frmRichiestaLotto::CaricaLottiArticolo()
{
    Sessione &s = Sessione::corrente();
    const auto lotti = SelezioneLotti::lottiArticolo(s.database(),
                                                     ui->txtDeposito->text(),
                                                     ui->txtCodiceArticolo->text(),
                                                     ui->chkTuttiLotti->isChecked());
    const QString maschera = SelezioneLotti::mascheraEsistenza(s.azienda.DecimaliQuantita);
    auto *g = ui->vsGriglia;
    g->setRowCount(0);
    for (const LottoElencato &l : lotti) {
        const int r = g->rowCount();
        g->insertRow(r);
        const QStringList celle = {l.lotto,
                                   l.descrizione,
                                   FormattaMaschera(l.esistenza, maschera),
                                   l.creazione,
                                   l.scadenza,
                                   l.note,
                                   l.libero1,
                                   l.libero2};
        for (int c = 0; c < celle.size(); ++c) {
            auto *item = new QTableWidgetItem(celle.at(c));
            item->setTextAlignment(c == 2  ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                   : c < 2 ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                           : Qt::Alignment(Qt::AlignCenter));
            // The grid takes ownership of the item.
            g->setItem(r, c, item);
        }
    }
}

// Shared by the menu, a double click and Enter. With no row selected it warns and the dialog stays
// open, with lotto untouched.
void frmRichiestaLotto::Ok()
{
    const auto scelte = ui->vsGriglia->selectionModel()->selectedRows();
    if (scelte.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Selezionare il lotto desiderato."), windowTitle());
        return;
    }
    lotto = ui->vsGriglia->item(scelte.first().row(), 0)->text();
    premutoOk = true;
    accept();
}

void frmRichiestaLotto::NuovoLotto()
{
    const QString articolo = ui->txtCodiceArticolo->text();
    frmNuovoLotto d(this);
    d.imposta(articolo, GetDescrizioneArticolo(Sessione::corrente().database(), articolo));
    d.exec();
    if (d.premutoOk)
        mostraLottoSalvato(d);
}

void frmRichiestaLotto::VariaLotto()
{
    const auto scelte = ui->vsGriglia->selectionModel()->selectedRows();
    if (scelte.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Selezionare il lotto da variare."), windowTitle());
        return;
    }
    // This is the member RichiediLotto reads, but premutoOk stays false, so the code counts as a
    // choice only after Ok.
    lotto = ui->vsGriglia->item(scelte.first().row(), 0)->text();
    const QString articolo = ui->txtCodiceArticolo->text();
    frmNuovoLotto d(this);
    d.imposta(articolo, GetDescrizioneArticolo(Sessione::corrente().database(), articolo), lotto);
    d.exec();
    if (d.premutoOk)
        mostraLottoSalvato(d);
}

void frmRichiestaLotto::mostraLottoSalvato(const frmNuovoLotto &d)
{
    auto *g = ui->vsGriglia;
    // Replaces the whole item: setItem deletes the one that was in the cell, so no pointer to an
    // old cell may be kept.
    auto cella = [g](int r, int c, const QString &t, Qt::Alignment a) {
        auto *item = new QTableWidgetItem(t);
        item->setTextAlignment(a | Qt::AlignVCenter);
        g->setItem(r, c, item);
    };
    // A varied lot keeps its row: description and dates are replaced, while stock, notes and the
    // free columns stay as loaded. A code that is not in the grid changes nothing.
    if (!d.IsNewRecord) {
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 0)->text() == d.lotto) {
                cella(r, 1, d.DesLotto, Qt::AlignLeft);
                cella(r, 3, d.DataCreazione, Qt::AlignHCenter);
                cella(r, 4, d.DataScadenza, Qt::AlignHCenter);
            }
        return;
    }
    const int r = g->rowCount();
    g->insertRow(r);
    cella(r, 0, d.lotto, Qt::AlignLeft);
    cella(r, 1, d.DesLotto, Qt::AlignLeft);
    cella(r,
          2,
          FormattaMaschera(0, SelezioneLotti::mascheraEsistenza(Sessione::corrente().azienda.DecimaliQuantita)),
          Qt::AlignRight);
    cella(r, 3, d.DataCreazione, Qt::AlignHCenter);
    cella(r, 4, d.DataScadenza, Qt::AlignHCenter);
    // Empty items rather than none, because item() returns null for a cell that was never set.
    for (int c = 5; c < 8; ++c)
        cella(r, c, QString(), Qt::AlignHCenter);
    g->selectRow(r);
}

bool frmRichiestaLotto::eventFilter(QObject *o, QEvent *e)
{
    if (o == ui->vsGriglia && e->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent *>(e)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            Ok();
            // Enter stops here; passed on, it could also reach the dialog's default button.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

bool RichiediLotto(const QString &deposito, const QString &articolo, QString &lotto, QWidget *padre)
{
    avvisi().cursoreAttesa(true);
    frmRichiestaLotto finestra(padre);
    finestra.imposta(deposito, articolo);
    finestra.CaricaLottiArticolo();
    // The wait cursor covers the load only and must be off before exec, which blocks until the
    // user closes the window.
    avvisi().cursoreAttesa(false);
    finestra.exec();
    if (!finestra.premutoOk)
        return false;
    lotto = finestra.lotto;
    return true;
}
