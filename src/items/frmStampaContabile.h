#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmStampaContabile;
}

// The stock progressives print over a range of items.
class frmStampaContabile final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmStampaContabile(QWidget *parent = nullptr);
    ~frmStampaContabile() override;

    void Stampa();

private:
    std::unique_ptr<Ui::frmStampaContabile> ui;
};
