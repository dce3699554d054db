#pragma once

#include "warehouse/EsistenzeArticolo.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmEsistenzeArticolo;
}
class GestoreCampi;
class QTableWidget;
class QToolBar;

// "Esistenze articolo": an item's stock on hand and availability by deposit and lot, with the
// lot's expiry and supplier and the totals.
class frmEsistenzeArticolo final : public QWidget
{
    Q_OBJECT

public:
    explicit frmEsistenzeArticolo(QWidget *parent = nullptr);
    ~frmEsistenzeArticolo() override;

    void Elabora();
    void Init_Griglie();
    QTableWidget *griglia() const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool validaArticolo();

    std::unique_ptr<Ui::frmEsistenzeArticolo> ui;
    EsistenzeArticolo m_motore;
    GestoreCampi *m_campi;
    QToolBar *m_barra = nullptr;
    bool m_aperta = false;
};
