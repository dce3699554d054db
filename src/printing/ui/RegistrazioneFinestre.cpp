#include "printing/ui/RegistrazioneFinestre.h"

#include "printing/frmVelografReportParametri.h"
#include "printing/ui/InterfacciaStampaQt.h"

void RegistraFinestrePrinting()
{
    installaFinestreStampaQt();
    installaFinestraParametriReportQt();
}
