#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmMovimentiMagazzinoCreditoCard;
}

// The credit of the customer's loyalty card and the amount of it to reverse on the movement:
// never above the residual credit, nor below the company's minimum.
class frmMovimentiMagazzinoCreditoCard final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmMovimentiMagazzinoCreditoCard(QWidget *parent = nullptr);
    ~frmMovimentiMagazzinoCreditoCard() override;

    void impostaCredito(double accumulato, double stornato, double daConfermare);
    void RefreshCreditoResiduo();
    void cmdOk_Click();

    bool premutoOk = false;
    double importoDaStornare = 0;

private:
    std::unique_ptr<Ui::frmMovimentiMagazzinoCreditoCard> ui;
};
