/*
 * Runs the SQL typed in a text box on the company database and shows the rows in a grid. Esegui
 * goes through ConsoleSql in a fixed order: istruzione yields the text to run, modificaDati
 * decides whether a warning comes first, and esegui runs it. When the result is not a read, the
 * user's answer then leads to conferma or annulla. Importing a file only changes the text box and
 * runs nothing.
 */
#include "shell/frmSql.h"

#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/EscChiude.h"
#include "core/ui/StrumentiFinestra.h"
#include "ui_frmSql.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLayout>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QToolBar>

frmSql::frmSql(DatabaseAzienda &db, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmSql>())
    , m_console(db)
{
    ui->setupUi(this);
    // A window's command bar: Designer lays tool bars out in main windows only.
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("tlbStandard"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(aggiungiStrumento(m_barra, "mnuEsegui", QStringLiteral("Esegui"), "system-run-symbolic"),
            &QAction::triggered,
            this,
            &frmSql::Esegui);
    connect(aggiungiStrumento(m_barra, "mnuImporta", QStringLiteral("Importa"), "document-open-symbolic"),
            &QAction::triggered,
            this,
            &frmSql::ImportaFileSql);
    connect(aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit-symbolic"),
            &QAction::triggered,
            this,
            [this] { chiudiConCornice(this); });
    layout()->setMenuBar(m_barra);
    ImpostaScorciatoieMenu(m_barra);
    // Esc looks up the action by its name and triggers it, so key and button share one way of
    // closing. Renaming mnuEsci above means renaming it here too.
    escChiude(this, [this] { strumento(QStringLiteral("mnuEsci"))->trigger(); });
    ui->txtSql->installEventFilter(this);
    MessaggioBarraStato(QStringLiteral("Pronto"));
}

frmSql::~frmSql() = default;

QAction *frmSql::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

bool frmSql::eventFilter(QObject *o, QEvent *e)
{
    // The filter only watches: it shows the box's status tip when the focus enters, then passes
    // the event on, so the box still handles its own focus.
    if (e->type() == QEvent::FocusIn && o == ui->txtSql)
        MessaggioBarraStato(ui->txtSql->statusTip());
    return QWidget::eventFilter(o, e);
}

void frmSql::Esegui()
{
    const QString testo = m_console.istruzione(ui->txtSql->toPlainText(), windowTitle());
    // An empty text means there is nothing to run. The whole content is selected so that the next
    // key typed replaces it.
    if (testo.isEmpty()) {
        ui->txtSql->setFocus();
        ui->txtSql->selectAll();
        return;
    }
    const bool modifica = ConsoleSql::modificaDati(testo);
    if (modifica
        && !chiediSiNo(QStringLiteral("Il comando può modificare i dati dell'archivio.\r"
                                      "Prima di avviare comandi SQL è consigliata l'esecuzione delle copie degli "
                                      "archivi.\rProseguo con l'esecuzione dei comandi?"),
                       windowTitle()))
        return;
    // The wait cursor covers just the execution and is taken off before any message, so the
    // questions and errors below appear with the normal one.
    CursoreAttesa();
    ConsoleSql::Risultato r;
    const bool ok = m_console.esegui(testo, &r);
    CursoreNormale();
    if (!ok) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore non gestito. Codice:") + QString::number(r.errore.numero)
                         + QStringLiteral("\r") + r.errore.descrizione,
                     windowTitle());
        return;
    }
    // Called for reads and changes alike, before the two part ways, so that rows left by the
    // previous statement do not stay on screen.
    mostraRighe(r);
    if (r.lettura) {
        // The plus sign marks a result cut short: with 500 rows in r.righe and troncato set, the
        // bar shows "500+ record".
        MessaggioBarraStato(QString::number(r.righe.size()) + (r.troncato ? QStringLiteral("+") : QString())
                            + QStringLiteral(" record"));
        return;
    }
    avvisi().beep();
    // The statement has already run by now, which is how the number of records can be quoted. The
    // answer decides its fate: No goes to annulla, Yes to conferma.
    const bool conferma = chiediSiNo(QStringLiteral("Istruzioni SQL eseguite,i comandi hanno modificato n.")
                                         + QString::number(r.righeInteressate)
                                         + QStringLiteral(" record.\r\rConfermi le modifiche? (No le annulla)"),
                                     windowTitle(),
                                     false);
    if (!conferma) {
        m_console.annulla();
        mostraInformazione(QStringLiteral("Modifiche annullate."), windowTitle());
        return;
    }
    ErroreDb e;
    // Confirming can fail on its own even though the statement ran, so it has a separate error
    // object and message.
    if (!m_console.conferma(&e)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore non gestito. Codice:") + QString::number(e.numero) + QStringLiteral("\r")
                         + e.descrizione,
                     windowTitle());
    }
}

void frmSql::mostraRighe(const ConsoleSql::Risultato &r)
{
    QTableWidget *g = ui->grdRisultati;
    // clear() drops the old cells and headers but keeps the table's dimensions, so both counts are
    // set again before the cells are filled. A result without columns hides the grid.
    g->clear();
    g->setVisible(!r.colonne.isEmpty());
    g->setColumnCount(int(r.colonne.size()));
    g->setHorizontalHeaderLabels(r.colonne);
    g->setRowCount(int(r.righe.size()));
    // The table takes ownership of each item given to setItem, so nothing has to be deleted here.
    for (int i = 0; i < r.righe.size(); ++i)
        for (int c = 0; c < r.righe.at(i).size(); ++c)
            g->setItem(i, c, new QTableWidgetItem(r.righe.at(i).at(c)));
}

void frmSql::ImportaFileSql()
{
    const QString file = QFileDialog::getOpenFileName(this,
                                                      QString(),
                                                      QString(),
                                                      QStringLiteral(
                                                          "File ascii (*.txt);;File sql (*.sql);;Tutti Files (*)"),
                                                      nullptr,
                                                      QFileDialog::ReadOnly);
    // The file dialog returns an empty name when the user cancels; the text then stays as it was.
    if (!file.isEmpty())
        importaDa(file);
}

void frmSql::importaDa(const QString &file)
{
    QFile f(file);
    // A file that cannot be read ends the loading silently.
    if (!f.open(QIODevice::ReadOnly))
        return;
    // The raw bytes go to aggiungiRighe together with the present text, and its result replaces
    // the whole content of the box.
    ui->txtSql->setPlainText(ConsoleSql::aggiungiRighe(ui->txtSql->toPlainText(), f.readAll()));
}
