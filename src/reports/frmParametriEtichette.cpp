/*
 * Edits the label program's command and the layout file of one label type, and can create an ODBC
 * data source for that program. The caller sets the type and then calls Init_Controlli, which
 * fills the fields from the settings and the open database. Elabora saves the two settings and
 * accepts the dialog, while Esci rejects it without saving. Genera works apart from both: it
 * creates the data source from the fields of a frame that is hidden until asked for, and leaves
 * the dialog open.
 */
#include "reports/frmParametriEtichette.h"
#include "ui_frmParametriEtichette.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "reports/Etichette.h"
#include "reports/ui/CampiEtichette.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QMouseEvent>
#include <QToolBar>

frmParametriEtichette::frmParametriEtichette(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmParametriEtichette>())
{
    ui->setupUi(this);
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *elabora = aggiungiStrumento(m_barra, "mnuElabora", QStringLiteral("Elabo&ra"), "document-save");
    QAction *esci = aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit");
    QAction *odbc = aggiungiStrumento(m_barra, "cmdGeneraODBC", QStringLiteral("&ODBC"), "network-server");
    // A dialog has no toolbar area, so the bar takes the menu bar's place in the layout.
    layout()->setMenuBar(m_barra);
    connect(elabora, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Elabora();
    });
    connect(esci, &QAction::triggered, this, &QDialog::reject);
    // The data-source frame shows on request.
    connect(odbc, &QAction::triggered, this, [this] {
        ui->fraDSN->setVisible(true);
        adjustSize();
        ui->txtServer->setFocus(Qt::OtherFocusReason);
    });
    ImpostaScorciatoieMenu(m_barra);
    // Finds the fields made by setupUi, so it must come after it.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Campo);
    connect(ui->cmdGenera, &QPushButton::clicked, this, [this] { (void) Genera(); });
    // These labels act as browse buttons: a QLabel sends no click signal, so eventFilter watches
    // their mouse events.
    for (QWidget *l : {static_cast<QWidget *>(ui->lblComando),
                       static_cast<QWidget *>(ui->lblParametro),
                       static_cast<QWidget *>(ui->lblFileDNS)}) {
        l->installEventFilter(this);
        l->setStyleSheet(QStringLiteral("color: #0000C0;"));
    }
    suInvio([this] { Elabora(); });
    // Hidden before adjustSize, so that the dialog is sized without the frame; the ODBC action
    // shows it and sizes again.
    ui->fraDSN->setVisible(false);
    setMinimumWidth(640);
    adjustSize();
    setWindowTitle(QStringLiteral("Parametri di stampa etichette"));
    CentraForm(this);
}

frmParametriEtichette::~frmParametriEtichette() = default;

// m_tipo must be set before this, since it picks the layout setting that is read. The data source
// fields get proposals that the user can change before Genera reads them.
void frmParametriEtichette::Init_Controlli()
{
    DatabaseAzienda &db = CampiEtichette::database();
    ui->txtComando->setText(LeggiRiferimentoMemo(db, ImpostazioniEtichette::Comando, QString()));
    ui->txtParametro->setText(LeggiRiferimentoMemo(db, ImpostazioniEtichette::parametro(m_tipo), QString()));
    ui->txtServer->setText(NomeComputer());
    ui->txtOrigine->setText(QStringLiteral("Sfolina"));
    ui->txtDescrizione->setText(QStringLiteral("Etichette Corvella"));
    ui->txtFile->setText(DatabasePerEtichette(db));
    ui->txtPassword->setText(db.parametri().password);
    m_campi->accettaValori();
}

void frmParametriEtichette::SaveControlli()
{
    DatabaseAzienda &db = CampiEtichette::database();
    // The second write is tried after the first has worked, so at most one error is shown.
    if (!ScriviRiferimentoMemo(db, ImpostazioniEtichette::Comando, ui->txtComando->text())
        || !ScriviRiferimentoMemo(db, ImpostazioniEtichette::parametro(m_tipo), ui->txtParametro->text()))
        erroreNonGestito(db.ultimoErrore(), windowTitle());
}

// Saves before accepting, because the label window reads the settings again as soon as exec
// returns.
void frmParametriEtichette::Elabora()
{
    SaveControlli();
    accept();
}

bool frmParametriEtichette::Genera()
{
    // Stops at the first blank among server, name and file, and puts the focus there. Description
    // and password may be empty.
    for (QLineEdit *e : {ui->txtServer, ui->txtOrigine, ui->txtFile})
        if (e->text().trimmed().isEmpty()) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Campo obbligatorio."), windowTitle());
            e->setFocus(Qt::OtherFocusReason);
            return false;
        }
    // With SQLite the path must be a readable file, so a folder is refused; with another engine
    // the text is passed on with no such check.
    const QString file = ui->txtFile->text().trimmed();
    // Looked at, never opened: the company file is live.
    if (CampiEtichette::database().parametri().motore == MotoreDb::Sqlite
        && !(QFileInfo(file).isFile() && QFileInfo(file).isReadable())) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile trovare il file ") + file
                         + QStringLiteral("\n\nImpossibile proseguire."),
                     windowTitle());
        return false;
    }
    avvisi().cursoreAttesa(true);
    const QString nome = ui->txtOrigine->text().trimmed();
    const bool ok = CreaOrigineDatiEtichette(CampiEtichette::database(),
                                             ui->txtServer->text().trimmed(),
                                             nome,
                                             ui->txtDescrizione->text(),
                                             file,
                                             ui->txtPassword->text());
    avvisi().cursoreAttesa(false);
    if (ok)
        mostraInformazione(QStringLiteral("Origine dati utente ") + nome + QStringLiteral(" creata correttamente."),
                           windowTitle());
    else
        mostraAvviso(QStringLiteral("Si sono riscontrati errori durante la creazione dell'origine dati richiesta."),
                     windowTitle());
    return ok;
}

void frmParametriEtichette::sfoglia(const QString &filtro, QLineEdit *campo)
{
    QString scelto;
    const QString f = QFileDialog::getOpenFileName(this, windowTitle(), campo->text(), filtro, &scelto);
    // Cancelling gives an empty name and leaves the field as it was.
    if (!f.isEmpty())
        campo->setText(QFileInfo(f).absoluteFilePath());
}

bool frmParametriEtichette::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == ui->lblComando)
            sfoglia(QStringLiteral("Tutti Files (*);;Programmi (*.sh *.exe)"), ui->txtComando);
        else if (o == ui->lblParametro)
            sfoglia(QStringLiteral("Tutti Files (*);;File eti (*.eti *.ETI)"), ui->txtParametro);
        else if (o == ui->lblFileDNS)
            sfoglia(QStringLiteral("Tutti Files (*);;File mdb (*.mdb *.MDB)"), ui->txtFile);
    }
    // The event goes on to the base class after the file dialog has closed.
    return DialogoBase::eventFilter(o, e);
}
