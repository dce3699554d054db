#pragma once

#include "production/ui/StampaIntervalloArchivio.h"

#include <memory>

namespace Ui {
class frmStampaCentriLavoro;
}

// "Stampa centri di lavoro": the work centres of a code range with their operations.
class frmStampaCentriLavoro final : public StampaIntervalloArchivio
{
    Q_OBJECT

public:
    explicit frmStampaCentriLavoro(QWidget *parent = nullptr);
    ~frmStampaCentriLavoro() override;

private:
    std::unique_ptr<Ui::frmStampaCentriLavoro> ui;
};
