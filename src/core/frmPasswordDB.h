#pragma once

#include "core/db/DatabaseAzienda.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmPasswordDB;
}

// Asks the database password: "Password richiesta".
class frmPasswordDB : public QDialog
{
    Q_OBJECT
public:
    explicit frmPasswordDB(QWidget *parent = nullptr);
    ~frmPasswordDB() override;

    void impostaNomeDatabase(const QString &nome);

    bool PremutoAnnulla = true;
    QString PasswordDB;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void ok();
    void annulla();

    std::unique_ptr<Ui::frmPasswordDB> ui;
};

// Asks until a password that opens the database is typed (true, *password set) or the user
// cancels (false, *password emptied).
bool ChiediPasswordDB(const ParametriConnessione &p, QString *password);
