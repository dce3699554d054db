#include "printing/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "printing/frmStampeParametriche.h"
#include "printing/frmVelografParametri.h"
#include "printing/frmVelografReportParametri.h"
#include "printing/ui/InterfacciaStampaQt.h"

void RegistraFinestrePrinting()
{
    installaFinestreStampaQt();
    installaFinestraParametriReportQt();
    RegistroFinestre::registra(QStringLiteral("frmStampeParametriche"), [] { return new frmStampeParametriche; });
    RegistroFinestre::registra(QStringLiteral("frmVelografParametri"), [] { return new frmVelografParametri; });
}
