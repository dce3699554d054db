#pragma once

#include "controls/ui/DialogoBase.h"
#include "lookup/ui/CampiGruppo.h"

#include <memory>

namespace Ui {
class frmStampaArticoli;
}

// The item list print: by group, subgroup, item range and supplier; accounting data, short or
// full; by code or by description.
class frmStampaArticoli final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmStampaArticoli(QWidget *parent = nullptr);
    ~frmStampaArticoli() override;

    void Stampa();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool validaFornitore();

    std::unique_ptr<Ui::frmStampaArticoli> ui;
    CampiGruppo m_gruppo;
};
