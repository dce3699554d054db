#pragma once

#include "controls/ui/FinestraStampa.h"

#include <memory>

namespace Ui {
class frmStamLavoraz;
}

// "Stampa schede di lavorazione": the work-cycle sheets of a code range with their phases and costs.
class frmStamLavoraz final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmStamLavoraz(QWidget *parent = nullptr);
    ~frmStamLavoraz() override;

    bool Stampa() override;

private:
    std::unique_ptr<Ui::frmStamLavoraz> ui;
};
