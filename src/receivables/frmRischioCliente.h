#pragma once

#include "receivables/RischioClienteFinestra.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmRischioCliente;
}
class GestoreCampi;
class ModelloRischio;
class QToolBar;

// "Rischio cliente": a customer's open risk items against its credit limit, with the total, the
// state line and the print.
class frmRischioCliente final : public QWidget
{
    Q_OBJECT

public:
    explicit frmRischioCliente(QWidget *parent = nullptr);
    ~frmRischioCliente() override;

    void Elabora();
    void CaricaRischioCliente();
    void AggiornaStatoRischio();
    void Stampa();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void Init_Griglie();
    bool validaCliente();

    std::unique_ptr<Ui::frmRischioCliente> ui;
    RischioClienteFinestra m_motore;
    GestoreCampi *m_campi;
    ModelloRischio *m_modello;
    QToolBar *m_barra = nullptr;
    bool m_aperta = false;
    double m_fido = 0, m_rischio = 0;
};
