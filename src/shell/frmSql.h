#pragma once

#include "shell/ConsoleSql.h"

#include <QWidget>

#include <memory>

class DatabaseAzienda;
class QAction;
class QToolBar;

namespace Ui {
class frmSql;
}

// "Esecuzione comandi SQL": one statement typed or loaded from a file, run on the company
// database. A change is asked for first and kept only when the user confirms it.
class frmSql : public QWidget
{
    Q_OBJECT
public:
    explicit frmSql(DatabaseAzienda &db, QWidget *parent = nullptr);
    ~frmSql() override;

    void Esegui();
    void ImportaFileSql();
    // Appends a file's lines to the text (the file dialog's choice).
    void importaDa(const QString &file);
    QAction *strumento(const QString &nome) const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void mostraRighe(const ConsoleSql::Risultato &r);

    std::unique_ptr<Ui::frmSql> ui;
    ConsoleSql m_console;
    QToolBar *m_barra;
};
