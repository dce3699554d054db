/*
 * Lists the invoice files of a folder in a grid and hands back the path of the one picked. Setting
 * the initial folder only fills the folder box; the grid is filled by a separate call to
 * CaricaFattureCartella, while the browse button does both. Ok joins the folder box and the name
 * in the grid, so the two have to refer to the same folder. The result is left in premutoOk and
 * nomeFileSelezionato, to be read once the dialog has closed.
 */
#include "einvoice/frmBrowseFE.h"
#include "ui_frmBrowseFE.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/SfogliaCartella.h"
#include "core/ui/StrumentiFinestra.h"
#include "einvoice/ElencoFattureRicevute.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QLayout>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

frmBrowseFE::frmBrowseFE(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmBrowseFE>())
{
    ui->setupUi(this);
    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("acbControlli"));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *ok = aggiungiStrumento(barra, "mnuOk", QStringLiteral("&Ok"), "dialog-ok-symbolic");
    ok->setToolTip(QStringLiteral("Importa la fattura selezionata"));
    QAction *annulla = aggiungiStrumento(barra, "mnuAnnulla", QStringLiteral("&Annulla"), "dialog-cancel-symbolic");
    annulla->setToolTip(QStringLiteral("Chiude senza selezionare"));
    QAction *apri = aggiungiStrumento(barra,
                                      "mnuApriCartella",
                                      QStringLiteral("Apri &cartella"),
                                      "folder-open-symbolic");
    apri->setToolTip(QStringLiteral("Apre la cartella"));
    layout()->setMenuBar(barra);
    ImpostaScorciatoieMenu(barra);
    connect(ok, &QAction::triggered, this, &frmBrowseFE::Ok);
    connect(annulla, &QAction::triggered, this, &frmBrowseFE::Esci);
    // The box is read at the moment of the click, so the folder opened is the one shown then, even
    // if its files were never loaded.
    connect(apri, &QAction::triggered, this, [this] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(ui->txtCartella->text().trimmed()));
    });
    connect(ui->cmdSfogliaCartella, &QPushButton::clicked, this, &frmBrowseFE::cmdSfogliaCartella_Click);
    // The row and column carried by the signal are dropped, because Ok works from the current row,
    // which the click has already set.
    connect(ui->vsGriglia, &QTableWidget::cellDoubleClicked, this, [this] { Ok(); });
    // Esc goes through Esci like the cancel tool, so that premutoOk is cleared on both ways out.
    suEsc([this] { Esci(); });
    m_campi->aggiungi(ui->txtCartella);
    // The columns must exist before any load, since loading resets the rows alone and writes into
    // columns 0 to 6.
    Init_Griglie();
    CentraForm(this);
}

frmBrowseFE::~frmBrowseFE() = default;

void frmBrowseFE::Init_Griglie()
{
    QTableWidget *g = ui->vsGriglia;
    // clear() removes items and headings but keeps the table's dimensions, hence the explicit row
    // count of zero after it.
    g->clear();
    g->setRowCount(0);
    g->setColumnCount(7);
    g->setHorizontalHeaderLabels({QStringLiteral("Nome file"),
                                  QStringLiteral("Ultima modifica"),
                                  QStringLiteral("Numero doc."),
                                  QStringLiteral("Data doc."),
                                  QStringLiteral("Cedente"),
                                  QStringLiteral("Cessionario"),
                                  QStringLiteral("Importo doc.")});
    g->verticalHeader()->hide();
    g->setFont(QFont(QStringLiteral("Arial Narrow"), font().pointSize()));
    // Widths in the proportions of the window's original twips (15 to a pixel), never narrower
    // than the column's title.
    const int larghezze[] = {2700, 1300, 1500, 1200, 3000, 3000, 1100};
    const QFontMetrics fm(g->horizontalHeader()->font());
    // The first column gets 2700 / 15 = 180 pixels and the second 1300 / 15 = 86, the fraction
    // being dropped; a title whose width plus 24 is larger wins.
    for (int c = 0; c < 7; ++c)
        g->setColumnWidth(c, std::max(larghezze[c] / 15, fm.horizontalAdvance(g->horizontalHeaderItem(c)->text()) + 24));
    // The last column takes the space left over, so its 1100 / 15 = 73 pixels are not a fixed
    // width.
    g->horizontalHeader()->setStretchLastSection(true);
}

void frmBrowseFE::SetDirectoryIniziale(const QString &cartella)
{
    ui->txtCartella->setText(cartella);
}

void frmBrowseFE::CaricaFattureCartella(const QString &cartella)
{
    QTableWidget *g = ui->vsGriglia;
    g->setRowCount(0);
    OpzioniLetturaFattura opz;
    opz.comandoClienteScambio = ComandoClienteScambio(Sessione::corrente().database());
    avvisi().cursoreAttesa(true);
    QStringList messaggi;
    // The leading :: selects the free function that reads the folder; without it the name would
    // resolve to this method, which takes a single argument.
    const QList<VoceFatturaRicevuta> voci = ::CaricaFattureCartella(cartella, opz, messaggi);
    avvisi().cursoreAttesa(false);
    // The messages wait until the normal cursor is back, and they do not stop the files that were
    // listed from being shown.
    for (const QString &m : messaggi) {
        avvisi().beep();
        mostraAvviso(m, windowTitle());
    }
    QFileIconProvider icone;
    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignVCenter;
    for (const VoceFatturaRicevuta &v : voci) {
        // The count before the insertion is the index of the new row, so rows are appended in the
        // order of the list.
        const int r = g->rowCount();
        g->insertRow(r);
        auto cella = [&](int c, const QString &testo, Qt::Alignment a) {
            auto *i = new QTableWidgetItem(testo);
            i->setTextAlignment(a);
            g->setItem(r, c, i);
            return i;
        };
        QTableWidgetItem *nome = cella(0, v.nome, Qt::AlignLeft | Qt::AlignVCenter);
        nome->setIcon(icone.icon(QFileInfo(v.percorso)));
        cella(1, v.modifica.toString(QStringLiteral("dd/MM/yyyy HH:mm")), centro);
        // A file that could not be read stays in the grid with its name and date alone. It can
        // still be chosen, because Ok needs nothing but column 0.
        if (!v.letta)
            continue;
        cella(2, v.numero, centro);
        cella(3, v.data, centro);
        cella(4, v.cedente, Qt::AlignLeft | Qt::AlignVCenter);
        cella(5, v.cessionario, Qt::AlignLeft | Qt::AlignVCenter);
        cella(6, FormattaImporto(v.importo), Qt::AlignRight | Qt::AlignVCenter);
    }
}

void frmBrowseFE::Ok()
{
    const int r = ui->vsGriglia->currentRow();
    const QTableWidgetItem *nome = r >= 0 ? ui->vsGriglia->item(r, 0) : nullptr;
    // Having a current row is not enough: a cell can be current while nothing is selected, and
    // then the user has picked no file.
    if (!nome || ui->vsGriglia->selectedItems().isEmpty()) {
        avvisi().beep();
        mostraInformazione(QStringLiteral("Selezionare il file da importare"), windowTitle());
        return;
    }
    // filePath only joins folder and name; it does not check that the file still exists.
    nomeFileSelezionato = QDir(ui->txtCartella->text().trimmed()).filePath(nome->text());
    premutoOk = true;
    accept();
}

void frmBrowseFE::Esci()
{
    // Clearing the flag matters when the dialog is used again after an Ok. The file name of that
    // earlier choice is kept, so premutoOk has to be tested before the name is used.
    premutoOk = false;
    reject();
}

void frmBrowseFE::cmdSfogliaCartella_Click()
{
    // A copy of the text is normalised, so the box itself stays as typed when no folder is chosen.
    QString cartella = ui->txtCartella->text();
    NormalizzaPercorso(cartella);
    const QString scelta
        = SfogliaCartella(cartella, this, QStringLiteral("&Selezionare la directory con i file fatture da importare:"));
    if (scelta.isEmpty())
        return;
    // Box and grid change together to the same folder, which keeps the path built by Ok correct.
    ui->txtCartella->setText(scelta);
    CaricaFattureCartella(scelta);
}
