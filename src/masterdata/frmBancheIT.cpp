/*
 * Shows the banks of an ABI/CAB archive in one grid and the branches of the selected bank in
 * another, and turns the chosen pair into a line of text. The archive name, the initial text and
 * the town have to be set before the dialog is first shown, because that is when the archive is
 * opened and the banks are read. From then on each bank selection reloads the branches. The lists
 * m_banche and m_sportelli run row for row with the grids, so a grid row is also an index into its
 * list; both grids must keep that order.
 */
#include "masterdata/frmBancheIT.h"
#include "ui_frmBancheIT.h"

#include "core/Avvisi.h"

#include <QTimer>

frmBancheIT::frmBancheIT(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmBancheIT>())
{
    ui->setupUi(this);
    InitGrdBanche();
    InitGrdAgenzie();
    connect(ui->grdBanche, &QTableWidget::itemSelectionChanged, this, [this] { selezioneBanca(); });
    // clicked comes from the user only, so the setChecked() in setFiltroCittà() does not start a
    // reading before the archive is open.
    connect(ui->chkPerCittà, &QCheckBox::clicked, this, [this] { selezioneBanca(); });
    connect(ui->chkPerDesBanca, &QCheckBox::clicked, this, [this] {
        // From now on the initial text no longer applies; the town still does.
        m_prefissoCodice.clear();
        m_prefissoNome.clear();
        if (!CaricaBanche({}, {}))
            errore(QStringLiteral("Errore durante il caricamento dei dati!"));
        selezioneBanca();
        ui->grdBanche->setFocus(Qt::OtherFocusReason);
    });
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] { scegli(); });
    connect(ui->grdAgenzie, &QTableWidget::cellDoubleClicked, this, [this] { scegli(); });
}

frmBancheIT::~frmBancheIT() = default;

// Takes the text as the start of a bank code when it holds digits only, otherwise as the start of
// a name: "030" goes to the code, "BANCA" to the name. Blank text leaves both empty. The prefixes
// are read only by the first loading, so a call after that has no effect.
void frmBancheIT::setStringaIniziale(const QString &testo)
{
    m_prefissoCodice.clear();
    m_prefissoNome.clear();
    if (testo.trimmed().isEmpty())
        return;
    const bool cifre = std::all_of(testo.begin(), testo.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    (cifre ? m_prefissoCodice : m_prefissoNome) = testo;
}

// Restricts the dialog to one town. The bank list uses m_citta whatever the check box says, the
// branch list only while the box is ticked, so the box is ticked and locked here. Call it once,
// since every call with a town adds to the window title.
void frmBancheIT::setFiltroCittà(const QString &citta)
{
    m_citta = citta;
    if (citta.trimmed().isEmpty())
        return;
    setWindowTitle(windowTitle() + QStringLiteral(" - CITTA' DI ") + citta);
    ui->chkPerCittà->setChecked(true);
    ui->chkPerCittà->setEnabled(false);
}

void frmBancheIT::errore(const QString &testo, const QString &suffisso)
{
    avvisi().beep();
    mostraAvviso(testo, windowTitle().toUpper() + suffisso);
}

void frmBancheIT::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A dialog can be shown again after being hidden; the flag keeps the archive from being opened
    // and read a second time.
    if (m_aperta)
        return;
    m_aperta = true;
    // The zero timer lets the show event finish before the reading begins.
    QTimer::singleShot(0, this, [this] {
        if (!ApriArchivi())
            errore(QStringLiteral("Errore durante l'apertura degli archivi"));
        if (!CaricaBanche(m_prefissoCodice, m_prefissoNome))
            errore(QStringLiteral("Errore durante il caricamento dei dati!"));
        selezioneBanca();
    });
}

// Needs NomeDB to be set already. The wait cursor is taken away whether or not the opening
// succeeds.
bool frmBancheIT::ApriArchivi()
{
    avvisi().cursoreAttesa(true);
    const bool ok = m_archivio.apri(NomeDB);
    avvisi().cursoreAttesa(false);
    return ok;
}

// Empties the bank grid and lays out its columns again. clear() removes the headers too, and the
// column order follows the check box, so both are set on each load.
void frmBancheIT::InitGrdBanche()
{
    const bool perNome = ui->chkPerDesBanca->isChecked();
    ui->grdBanche->clear();
    ui->grdBanche->setRowCount(0);
    ui->grdBanche->setColumnCount(3);
    ui->grdBanche->setHorizontalHeaderLabels(
        perNome ? QStringList{QStringLiteral("Descrizione banca"), QStringLiteral("ABI"), QStringLiteral("C.D.")}
                : QStringList{QStringLiteral("ABI"), QStringLiteral("C.D."), QStringLiteral("Descrizione banca")});
    // 3200, 600, 300 twips by name; 600, 300, 4700 by code.
    const QList<int> larghezze = perNome ? QList<int>{213, 40, 20} : QList<int>{40, 20, 313};
    // At 15 twips to the pixel, 3200 becomes 213, 600 becomes 40 and 4700 becomes 313, with
    // fractions dropped.
    for (int c = 0; c < 3; ++c)
        ui->grdBanche->setColumnWidth(c, larghezze.at(c));
}

// The column order here must match the list of cells built in CaricaAgenzie().
void frmBancheIT::InitGrdAgenzie()
{
    ui->grdAgenzie->clear();
    ui->grdAgenzie->setRowCount(0);
    ui->grdAgenzie->setColumnCount(7);
    ui->grdAgenzie->setHorizontalHeaderLabels({QStringLiteral("CAB"),
                                               QStringLiteral("C.D."),
                                               QStringLiteral("Agenzia"),
                                               QStringLiteral("Città"),
                                               QStringLiteral("Indirizzo"),
                                               QStringLiteral("Cap"),
                                               QStringLiteral("Pr.")});
    const QList<int> larghezze{40, 20, 120, 67, 167, 33, 20};
    for (int c = 0; c < 7; ++c)
        ui->grdAgenzie->setColumnWidth(c, larghezze.at(c));
}

// Reads the banks into m_banche and the grid. On an empty archive or an error it shows the message
// itself, leaves the grid without rows and returns false.
bool frmBancheIT::CaricaBanche(const QString &prefissoCodice, const QString &prefissoNome)
{
    avvisi().cursoreAttesa(true);
    ui->lblMessaggi->setText(QStringLiteral("Caricamento banche in corso ..."));
    InitGrdBanche();
    const bool perNome = ui->chkPerDesBanca->isChecked();
    const auto esito = m_archivio.banche(prefissoCodice, prefissoNome, perNome, m_citta, m_banche);
    avvisi().cursoreAttesa(false);
    ui->lblMessaggi->clear();
    if (esito == ArchivioBancheIT::Esito::Vuoto) {
        errore(QStringLiteral("Archivio vuoto!"));
        return false;
    }
    if (esito == ArchivioBancheIT::Esito::Errore) {
        errore(QStringLiteral("Errore nell'accesso ai dati!\rCodice errore = 0"),
               QStringLiteral(" - Funzione CaricaDati"));
        return false;
    }
    ui->grdBanche->setRowCount(int(m_banche.size()));
    for (int r = 0; r < m_banche.size(); ++r) {
        // The order of the cells follows the same check box that InitGrdBanche() read for the
        // headers. The table takes ownership of the items.
        const auto &b = m_banche.at(r);
        const QStringList celle = perNome ? QStringList{b.descrizione, b.abi, b.cd}
                                          : QStringList{b.abi, b.cd, b.descrizione};
        for (int c = 0; c < 3; ++c)
            ui->grdBanche->setItem(r, c, new QTableWidgetItem(celle.at(c)));
    }
    // Selecting the first row fires itemSelectionChanged, and through it the branches of that bank
    // are loaded.
    if (!m_banche.isEmpty())
        ui->grdBanche->setCurrentCell(0, 0);
    return true;
}

void frmBancheIT::selezioneBanca()
{
    // selectedRows() lists only rows selected across all their columns, so the grid has to select
    // whole rows. With nothing selected, the branches stay as they are.
    const auto righe = ui->grdBanche->selectionModel()->selectedRows();
    if (righe.isEmpty())
        return;
    const int r = righe.first().row();
    if (r < 0 || r >= m_banche.size())
        return;
    const QString abi = m_banche.at(r).abi;
    ui->lblSportelli->setText(QStringLiteral("Sportelli - ABI:") + abi);
    (void) CaricaAgenzie(abi);
}

bool frmBancheIT::CaricaAgenzie(const QString &abi)
{
    // A blank ABI is turned down without a message, before the branch grid is touched.
    if (abi.trimmed().isEmpty())
        return false;
    avvisi().cursoreAttesa(true);
    ui->lblMessaggi->setText(QStringLiteral("Caricamento agenzie in corso ..."));
    InitGrdAgenzie();
    // The town is always passed, but the check box decides whether it narrows the branches.
    const auto esito = m_archivio.sportelli(abi, ui->chkPerCittà->isChecked(), m_citta, m_sportelli);
    avvisi().cursoreAttesa(false);
    ui->lblMessaggi->clear();
    if (esito != ArchivioBancheIT::Esito::Ok) {
        errore(esito == ArchivioBancheIT::Esito::Vuoto
                   ? QStringLiteral("Archivio vuoto!")
                   : QStringLiteral("Errore nell'accesso ai dati!\rCodice errore = 0"),
               esito == ArchivioBancheIT::Esito::Vuoto ? QString() : QStringLiteral(" - Funzione CaricaDati"));
        return false;
    }
    ui->grdAgenzie->setRowCount(int(m_sportelli.size()));
    for (int r = 0; r < m_sportelli.size(); ++r) {
        const auto &s = m_sportelli.at(r);
        const QStringList celle{s.cab, s.cd, s.agenzia, s.citta, s.indirizzo, s.cap, s.provincia};
        for (int c = 0; c < 7; ++c)
            ui->grdAgenzie->setItem(r, c, new QTableWidgetItem(celle.at(c)));
    }
    if (!m_sportelli.isEmpty())
        ui->grdAgenzie->setCurrentCell(0, 0);
    return true;
}

// Ends the dialog with the current bank and branch. An empty grid has current row -1, so the range
// test leaves the dialog open when there is no branch to return.
void frmBancheIT::scegli()
{
    const int b = ui->grdBanche->currentRow();
    const int s = ui->grdAgenzie->currentRow();
    // Nothing is handed back without a branch.
    if (b < 0 || b >= m_banche.size() || s < 0 || s >= m_sportelli.size())
        return;
    // Set before accept(), so that the caller finds the text ready as soon as the dialog closes.
    m_finale = ArchivioBancheIT::stringaFinale(m_banche.at(b), m_sportelli.at(s));
    accept();
}
