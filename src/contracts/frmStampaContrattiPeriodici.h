#pragma once

#include "contracts/ui/SelezioneContratti.h"
#include "controls/ui/FinestraStampa.h"

#include <memory>

namespace Ui {
class frmStampaContrattiPeriodici;
}

// The contract prints: the register of the active contracts with their rows, or the due dates
// of a period (walked into this workstation's rows of the work table first).
class frmStampaContrattiPeriodici final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmStampaContrattiPeriodici(QWidget *parent = nullptr);
    ~frmStampaContrattiPeriodici() override;

    void Init_Controlli();
    bool Stampa() override;
    bool MakeDatiReportContrattiInScadenza();

private:
    SelezioneContratti::Campi campiSelezione() const;
    void tipoStampa();
    bool stampaRegistro();
    bool stampaScadenze();

    std::unique_ptr<Ui::frmStampaContrattiPeriodici> ui;
};
