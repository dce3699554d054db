/*
 * Declares the dialog that loads standard rows into a database supplied by its caller.
 */
#pragma once

#include <QDialog>

#include <memory>

class DatabaseAzienda;
class QAction;
class QToolBar;

namespace Ui {
class frmCaricaTabelleStandard;
}

// "Carica dati tabelle contabili standard": the standard rows the company lacks.
class frmCaricaTabelleStandard : public QDialog
{
    Q_OBJECT
public:
    explicit frmCaricaTabelleStandard(DatabaseAzienda &db, QWidget *parent = nullptr);
    // Defined in the source file, where the Ui class is complete, as unique_ptr requires.
    ~frmCaricaTabelleStandard() override;

    void Elabora();
    QAction *strumento(const QString &nome) const;

private:
    std::unique_ptr<Ui::frmCaricaTabelleStandard> ui;
    // Not owned: it must outlive the window.
    DatabaseAzienda &m_db;
    QToolBar *m_barra;
};
