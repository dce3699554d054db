#include "warehouse/frmRichiestaLotto.h"
#include "ui_frmRichiestaLotto.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "warehouse/SelezioneLotti.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace {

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
    connect(ui->mnuChiudi, &QAction::triggered, this, [this] {
        lotto.clear();
        reject();
    });
}

frmRichiestaLotto::~frmRichiestaLotto() = default;

void frmRichiestaLotto::imposta(const QString &deposito, const QString &articolo)
{
    ui->txtDeposito->setText(deposito);
    ui->txtCodiceArticolo->setText(articolo);
}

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
            g->setItem(r, c, item);
        }
    }
}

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

bool frmRichiestaLotto::eventFilter(QObject *o, QEvent *e)
{
    if (o == ui->vsGriglia && e->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent *>(e)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            Ok();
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
    avvisi().cursoreAttesa(false);
    finestra.exec();
    if (!finestra.premutoOk)
        return false;
    lotto = finestra.lotto;
    return true;
}
