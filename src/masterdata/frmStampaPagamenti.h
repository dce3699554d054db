#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmStampaPagamenti;
}
class GestoreCampi;
class Pagamenti;
class QLineEdit;
class QToolBar;

// "Stampa pagamenti": the payment terms between two codes (either may be left empty).
class frmStampaPagamenti final : public QDialog
{
    Q_OBJECT

public:
    explicit frmStampaPagamenti(QWidget *parent = nullptr);
    ~frmStampaPagamenti() override;

    bool Stampa();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool verificaCodice(QLineEdit *codice, QLineEdit *descrizione);
    void cerca(QLineEdit *codice, QLineEdit *descrizione);

    std::unique_ptr<Ui::frmStampaPagamenti> ui;
    std::unique_ptr<Pagamenti> m_pagamenti;
    GestoreCampi *m_campi;
    QToolBar *m_barra;
};
