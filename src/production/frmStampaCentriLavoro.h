#pragma once

#include "controls/ui/FinestraStampa.h"

#include <memory>

namespace Ui {
class frmStampaCentriLavoro;
}

// "Stampa centri di lavoro": the work centres of a code range with their operations.
class frmStampaCentriLavoro final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmStampaCentriLavoro(QWidget *parent = nullptr);
    ~frmStampaCentriLavoro() override;

    bool Stampa() override;

private:
    std::unique_ptr<Ui::frmStampaCentriLavoro> ui;
};
