/*
 * Asks for a database password in a modal dialog, again and again, until the typed one opens the
 * database or the user gives up. Each round of ChiediPasswordDB builds a new dialog, runs it and
 * reads the two public fields that ok and annulla fill before closing it. The password is tried on
 * a copy of the connection parameters, so the caller's own stay unchanged.
 */
#include "core/frmPasswordDB.h"

#include "core/Avvisi.h"
#include "core/Percorsi.h"
#include "core/PasswordDatabase.h"

#include "core/ui/ControlliForm.h"
#include "ui_frmPasswordDB.h"

#include <QEvent>

frmPasswordDB::frmPasswordDB(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmPasswordDB>())
{
    ui->setupUi(this);
    ui->txtPasswordDB->installEventFilter(this);
    connect(ui->cmdOk, &QPushButton::clicked, this, &frmPasswordDB::ok);
    connect(ui->cmdAnnulla, &QPushButton::clicked, this, &frmPasswordDB::annulla);
    adjustSize();
    CentraForm(this);
}

frmPasswordDB::~frmPasswordDB() = default;

void frmPasswordDB::impostaNomeDatabase(const QString &nome)
{
    ui->lblNomeDatabase->setText(nome);
}

bool frmPasswordDB::eventFilter(QObject *o, QEvent *e)
{
    // The field's focus look: yellow while in it, its text trimmed on entering and leaving.
    if (o == ui->txtPasswordDB && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        ui->txtPasswordDB->setText(ui->txtPasswordDB->text().trimmed());
        ui->txtPasswordDB->setStyleSheet(e->type() == QEvent::FocusIn ? QStringLiteral("background-color: #ffff00;")
                                                                      : QString());
        // Selected after setText, which would drop the selection.
        if (e->type() == QEvent::FocusIn)
            ui->txtPasswordDB->selectAll();
    }
    return QDialog::eventFilter(o, e);
}

void frmPasswordDB::ok()
{
    // The flag starts true, so a dialog closed with Esc, without passing here, counts as
    // cancelled.
    PremutoAnnulla = false;
    PasswordDB = ui->txtPasswordDB->text().trimmed();
    accept();
}

void frmPasswordDB::annulla()
{
    PremutoAnnulla = true;
    PasswordDB.clear();
    reject();
}

bool ChiediPasswordDB(const ParametriConnessione &p, QString *password)
{
    avvisi().beep();
    // SQLite shows the file's name, taken from its path; otherwise the database name is shown.
    const QString nome = p.motore == MotoreDb::Sqlite ? EstraiNomeFile(p.percorso) : p.database;
    for (;;) {
        frmPasswordDB f;
        f.impostaNomeDatabase(nome);
        f.exec();
        if (f.PremutoAnnulla) {
            password->clear();
            return false;
        }
        *password = f.PasswordDB;
        ParametriConnessione prova = p;
        prova.password = *password;
        if (VerificaPasswordDB(prova))
            return true;
        avvisi().beep();
        mostraAvviso(QStringLiteral("Password non valida."), QStringLiteral("Password richiesta"));
    }
}
