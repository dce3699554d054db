#pragma once

#include "core/db/DatabaseAzienda.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks the database password: "Password richiesta".
class frmPasswordDB : public QDialog
{
    Q_OBJECT
public:
    explicit frmPasswordDB(QWidget *parent = nullptr);

    void impostaNomeDatabase(const QString &nome);

    bool PremutoAnnulla = true;
    QString PasswordDB;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void ok();
    void annulla();

    QLabel *m_lblNomeDatabase;
    QLineEdit *m_txtPasswordDB;
    QPushButton *m_cmdOk;
    QPushButton *m_cmdAnnulla;
};

// Asks until a password that opens the database is typed (true, *password set) or the user
// cancels (false, *password emptied).
bool ChiediPasswordDB(const ParametriConnessione &p, QString *password);
