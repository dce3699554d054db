#pragma once

#include "controls/ui/FinestraStampa.h"

#include <memory>

namespace Ui {
class frmStampaBanche;
}

// "Stampa banche clienti": the agencies of the customers' banks in a range of bank codes.
class frmStampaBanche final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmStampaBanche(QWidget *parent = nullptr);
    ~frmStampaBanche() override;

    bool Stampa() override;

private:
    std::unique_ptr<Ui::frmStampaBanche> ui;
};
