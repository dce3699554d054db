#pragma once

#include "controls/ui/FinestraStampa.h"

#include <memory>

namespace Ui {
class frmStampaValorizzata;
}
class PannelloDistinte;
class QLabel;

// "Stampa valorizzata distinte": the bills of a group and code range exploded, valued and
// printed one line a bill or every exploded row.
class frmStampaValorizzata final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmStampaValorizzata(QWidget *parent = nullptr);
    ~frmStampaValorizzata() override;

    // Explodes and values the selected bills and prints the chosen report.
    bool Stampa() override;
    void Init_Combo();

    void done(int r) override;

private:
    void CaricaOpzioni();
    void SalvaOpzioni();

    std::unique_ptr<Ui::frmStampaValorizzata> ui;
    PannelloDistinte *m_pannello = nullptr;
    QLabel *m_stato = nullptr;
};
