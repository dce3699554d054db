#pragma once

#include "controls/ui/FinestraStampa.h"

#include <memory>

class Depositi;

namespace Ui {
class frmStampaDepositi;
}

// The deposit list print: the range of codes to print, then the print itself.
class frmStampaDepositi final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmStampaDepositi(QWidget *parent = nullptr);
    ~frmStampaDepositi() override;

    // Prints the deposits of the range in the fields; false when nothing was printed.
    bool Stampa() override;

private:
    std::unique_ptr<Ui::frmStampaDepositi> ui;
    std::unique_ptr<Depositi> m_depositi;
};
