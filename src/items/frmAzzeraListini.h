#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmAzzeraListini;
}
class CampiListini;

// Resets the prices of one list for a selection of items (rows removed, both discounts or the
// second one zeroed); closes itself once a batch has run.
class frmAzzeraListini final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmAzzeraListini(QWidget *parent = nullptr);
    ~frmAzzeraListini() override;

    void Elabora();

private:
    std::unique_ptr<Ui::frmAzzeraListini> ui;
    CampiListini *m_listini;
};
