#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmTrasmettiDatiScontrino;
}
class QPushButton;

// The payment of a counter sale: the total, a discount at payment, the amount paid, the change
// and the customer's lottery code; one button per payment kind (its index), or Annulla.
class frmTrasmettiDatiScontrino final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmTrasmettiDatiScontrino(QWidget *parent = nullptr);
    ~frmTrasmettiDatiScontrino() override;

    void impostaTotale(const QString &totale);
    void AggiornaImportoPagare();
    void AggiornaResto();
    // The controls a register kind does not use, shown but disabled.
    void disabilitaPerRegistratore(const QString &tipo);
    QPushButton *pulsante(int tipo) const;

    bool premutoOk = false;
    int tipoPagamento = 0;
    double scontoAPagare = 0, importoPagare = 0, importoPagato = 0, resto = 0;
    QString codiceFiscaleCliente;

private:
    void cmdOk_Click(int indice);
    bool proseguire(const QString &avviso);
    std::unique_ptr<Ui::frmTrasmettiDatiScontrino> ui;
};
