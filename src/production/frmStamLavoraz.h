#pragma once

#include "production/ui/StampaIntervalloArchivio.h"

#include <memory>

namespace Ui {
class frmStamLavoraz;
}

// "Stampa schede di lavorazione": the work-cycle sheets of a code range with their phases and costs.
class frmStamLavoraz final : public StampaIntervalloArchivio
{
    Q_OBJECT

public:
    explicit frmStamLavoraz(QWidget *parent = nullptr);
    ~frmStamLavoraz() override;

private:
    std::unique_ptr<Ui::frmStamLavoraz> ui;
};
