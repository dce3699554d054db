#pragma once

#include "controls/ui/FinestraStampa.h"

#include <memory>

namespace Ui {
class frmStampaAgenti;
}

// "Stampa dati agenti": the agents' master data or billing figures, by code or by name.
class frmStampaAgenti final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmStampaAgenti(QWidget *parent = nullptr);
    ~frmStampaAgenti() override;

    bool Stampa() override;
    void Init_Combo();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void regolaOrdinamento();

    std::unique_ptr<Ui::frmStampaAgenti> ui;
};
