#include "core/frmPasswordDB.h"

#include "core/Avvisi.h"
#include "core/Percorsi.h"
#include "core/PasswordDatabase.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

frmPasswordDB::frmPasswordDB(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPasswordDB"));
    setWindowTitle(QStringLiteral("Password richiesta"));
    auto *etichetta = new QLabel(QStringLiteral("Immettere la password del database:"), this);
    m_lblNomeDatabase = new QLabel(this);
    m_lblNomeDatabase->setObjectName(QStringLiteral("lblNomeDatabase"));
    QFont grassetto = m_lblNomeDatabase->font();
    grassetto.setBold(true);
    m_lblNomeDatabase->setFont(grassetto);
    m_txtPasswordDB = new QLineEdit(this);
    m_txtPasswordDB->setObjectName(QStringLiteral("txtPasswordDB"));
    m_txtPasswordDB->setEchoMode(QLineEdit::Password);
    m_txtPasswordDB->installEventFilter(this);
    m_cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    m_cmdOk->setObjectName(QStringLiteral("cmdOk"));
    m_cmdOk->setDefault(true);
    m_cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    m_cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));

    auto *griglia = new QGridLayout(this);
    griglia->addWidget(etichetta, 0, 0, 1, 2);
    griglia->addWidget(m_lblNomeDatabase, 1, 0, 1, 2);
    griglia->addWidget(m_txtPasswordDB, 2, 0, 1, 2);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(m_cmdOk);
    pulsanti->addWidget(m_cmdAnnulla);
    griglia->addLayout(pulsanti, 3, 0, 1, 2);
    setMinimumWidth(340);

    connect(m_cmdOk, &QPushButton::clicked, this, &frmPasswordDB::ok);
    connect(m_cmdAnnulla, &QPushButton::clicked, this, &frmPasswordDB::annulla);

    adjustSize();
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void frmPasswordDB::impostaNomeDatabase(const QString &nome)
{
    m_lblNomeDatabase->setText(nome);
}

bool frmPasswordDB::eventFilter(QObject *o, QEvent *e)
{
    // The field's focus look: yellow while in it, its text trimmed on entering and leaving.
    if (o == m_txtPasswordDB && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        m_txtPasswordDB->setText(m_txtPasswordDB->text().trimmed());
        m_txtPasswordDB->setStyleSheet(e->type() == QEvent::FocusIn ? QStringLiteral("background-color: #ffff00;")
                                                                    : QString());
        if (e->type() == QEvent::FocusIn)
            m_txtPasswordDB->selectAll();
    }
    return QDialog::eventFilter(o, e);
}

void frmPasswordDB::ok()
{
    PremutoAnnulla = false;
    PasswordDB = m_txtPasswordDB->text().trimmed();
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
