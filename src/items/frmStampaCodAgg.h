#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmStampaCodAgg;
}

// The additional codes of a range of items.
class frmStampaCodAgg final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmStampaCodAgg(QWidget *parent = nullptr);
    ~frmStampaCodAgg() override;

    void Stampa();

private:
    std::unique_ptr<Ui::frmStampaCodAgg> ui;
};
