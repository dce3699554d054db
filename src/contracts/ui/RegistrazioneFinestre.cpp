/*
 * Ties the name of each periodic contract window to a function that builds it, so a window is
 * created, without a parent, when its function is called and not at registration.
 */
#include "contracts/ui/RegistrazioneFinestre.h"

#include "contracts/frmContrattiPeriodici.h"
#include "contracts/frmFattureContratti.h"
#include "contracts/frmStampaContrattiPeriodici.h"
#include "core/ui/RegistroFinestre.h"

void RegistraFinestreContracts()
{
    RegistroFinestre::registra(QStringLiteral("frmContrattiPeriodici"), [] { return new frmContrattiPeriodici; });
    RegistroFinestre::registra(QStringLiteral("frmFattureContratti"), [] { return new frmFattureContratti; });
    RegistroFinestre::registra(QStringLiteral("frmStampaContrattiPeriodici"),
                               [] { return new frmStampaContrattiPeriodici; });
}
