/*
 * Asks the user for a report's parameter values in a grid and lets the statement be edited beside
 * it. mostraParametri copies the parameters into m_parametri and the grid, row for row, and each
 * edited cell is written back to the same index. OK checks all values again and only then fills
 * risultato. The report code reaches the window through FinestraParametriQt, which runs it modally
 * and copies the result back only when it was confirmed.
 */
#include "printing/frmVelografReportParametri.h"

#include "core/Avvisi.h"
#include "ui_frmVelografReportParametri.h"

#include <QApplication>
#include <QHeaderView>
#include <QTimer>

namespace {

// The order is shared with the header labels and with the list of cells built in mostraParametri;
// a new column must be added in all three places.
enum Colonna { ColId, ColTipo, ColDefault, ColParametro, ColValore, NumeroColonne };

// 1440 twips make an inch, so 15 twips are one pixel at 96 dpi: 4500 gives 300 pixels and 1800
// gives 120.
constexpr int PixelDaTwips(int twips)
{
    return twips / 15;
}

} // namespace

frmVelografReportParametri::frmVelografReportParametri(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmVelografReportParametri>())
{
    ui->setupUi(this);
    // These public pointers only borrow the form's widgets and are valid as long as the window is.
    vsGriglia = ui->vsGriglia;
    txtSQL = ui->txtSQL;
    stbStato = ui->stbStato;
    mnuOk = ui->mnuOk;
    mnuAnnulla = ui->mnuAnnulla;
    InitGriglie();
    ui->tabParametri->setCurrentIndex(0);
    messaggio({});
    connect(ui->mnuOk, &QAction::triggered, this, [this] { Esegui_Comando_Form(QStringLiteral("OK")); });
    connect(ui->mnuAnnulla, &QAction::triggered, this, [this] { Esegui_Comando_Form(QStringLiteral("Chiudi")); });
    connect(ui->vsGriglia, &QTableWidget::cellChanged, this, &frmVelografReportParametri::valoreCambiato);
    connect(ui->vsGriglia, &QTableWidget::currentCellChanged, this, [this](int riga, int, int, int) {
        rigaCorrente(riga);
    });
}

// Kept here, where the Ui class is complete, as unique_ptr requires.
frmVelografReportParametri::~frmVelografReportParametri() = default;

void frmVelografReportParametri::InitGriglie()
{
    auto *g = ui->vsGriglia;
    g->setColumnCount(NumeroColonne);
    g->setHorizontalHeaderLabels({QStringLiteral("IdParametro"),
                                  QStringLiteral("Tipo"),
                                  QStringLiteral("Default"),
                                  QStringLiteral("Parametro"),
                                  QStringLiteral("Valore")});
    // The hidden columns still take part in the grid, so column numbers follow the enum and not
    // what is visible.
    for (int c : {ColId, ColTipo, ColDefault})
        g->setColumnHidden(c, true);
    g->setColumnWidth(ColParametro, PixelDaTwips(4500));
    g->setColumnWidth(ColValore, PixelDaTwips(1800));
    g->verticalHeader()->hide();
}

// When the file cannot be read, the window keeps what it was showing.
bool frmVelografReportParametri::CaricaDati(const QString &nomeFileIni)
{
    ParametriReport p;
    if (!p.CaricaDati(nomeFileIni))
        return false;
    mostraParametri(p);
    return true;
}

void frmVelografReportParametri::mostraParametri(const ParametriReport &p)
{
    // Stored before the grid is touched, because rigaCorrente looks rows up in m_parametri. Grid
    // row i must stay the parameter at index i.
    m_parametri = p;
    // setItem emits cellChanged; the flag keeps valoreCambiato from checking values, and showing
    // warnings, while the rows are filled.
    m_caricamento = true;
    auto *g = ui->vsGriglia;
    g->setRowCount(0);
    for (const auto &r : p.parametri) {
        const int i = g->rowCount();
        g->insertRow(i);
        const QStringList celle{r.id, r.tipo, r.predefinito, r.descrizione, r.valore};
        for (int c = 0; c < NumeroColonne; ++c) {
            auto *item = new QTableWidgetItem(celle[c]);
            if (c != ColValore)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            else
                item->setTextAlignment(Qt::AlignCenter);
            g->setItem(i, c, item);
        }
    }
    m_caricamento = false;
    // Selecting the first value also makes rigaCorrente describe it in the status bar.
    if (g->rowCount() > 0)
        g->setCurrentCell(0, ColValore);
    ui->txtSQL->setPlainText(p.sql);
}

void frmVelografReportParametri::valoreCambiato(int riga, int colonna)
{
    if (m_caricamento || colonna != ColValore || riga < 0 || riga >= m_parametri.parametri.size())
        return;
    const QString testo = ui->vsGriglia->item(riga, ColValore)->text();
    // The value is stored even when it is then refused, so grid and m_parametri agree; OK
    // therefore checks again.
    m_parametri.parametri[riga].valore = testo;
    const QString errore = ParametriReport::erroreValore(m_parametri.parametri[riga].tipoValore(), testo);
    if (errore.isEmpty())
        return;
    avvisi().beep();
    mostraAvviso(errore, windowTitle());
    // The refused text stays in the cell, which is edited again.
    QTimer::singleShot(0, this, [this, riga] {
        ui->vsGriglia->setCurrentCell(riga, ColValore);
        ui->vsGriglia->editItem(ui->vsGriglia->item(riga, ColValore));
    });
}

void frmVelografReportParametri::rigaCorrente(int riga)
{
    // Emptying the grid reports row -1, which is ignored here.
    if (riga < 0 || riga >= m_parametri.parametri.size())
        return;
    const auto &p = m_parametri.parametri[riga];
    QString testo = QStringLiteral("Parametro: ") + p.id;
    if (!p.predefinito.isEmpty())
        testo += QStringLiteral(" (Valore di default: ") + p.predefinito + QLatin1Char(')');
    messaggio(testo);
}

void frmVelografReportParametri::messaggio(const QString &testo)
{
    ui->stbStato->showMessage(testo.isEmpty() ? QStringLiteral("Pronto") : testo);
}

void frmVelografReportParametri::Esegui_Comando_Form(const QString &comando)
{
    // A cell editor is a child of the grid's viewport while it is open.
    const QWidget *fuoco = QApplication::focusWidget();
    // Text in an open editor has not reached m_parametri yet. Both commands wait for it, closing
    // included.
    if (fuoco && ui->vsGriglia->viewport()->isAncestorOf(fuoco)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Completare la modifica ai valori."), windowTitle());
        return;
    }
    if (comando == QLatin1String("OK")) {
        // Every value must pass its check before the statement is made.
        for (int i = 0; i < m_parametri.parametri.size(); ++i)
            if (!ParametriReport::erroreValore(m_parametri.parametri[i].tipoValore(), m_parametri.parametri[i].valore)
                     .isEmpty()) {
                // Calling the change handler repeats the message and reopens the first wrong cell.
                valoreCambiato(i, ColValore);
                return;
            }
        // risultato is written only on this path, and its statement comes from the text box, not
        // from the one first loaded.
        risultato = m_parametri;
        risultato.sql = ui->txtSQL->toPlainText();
        premutoOk = true;
        accept();
    } else if (comando == QLatin1String("Chiudi")) {
        premutoOk = false;
        reject();
    }
}

namespace {

// p is changed only after OK. premutoOk starts false, so closing the window by any other way
// counts as a refusal.
class FinestraParametriQt final : public FinestraParametriReport
{
public:
    bool chiedi(ParametriReport &p) override
    {
        frmVelografReportParametri f;
        f.mostraParametri(p);
        f.exec();
        if (!f.premutoOk)
            return false;
        p = f.risultato;
        return true;
    }
};

} // namespace

void installaFinestraParametriReportQt()
{
    // Static, so the address handed over stays valid after this function returns.
    static FinestraParametriQt finestra;
    installaFinestraParametriReport(&finestra);
}
