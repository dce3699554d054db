#include "printing/ui/RegistrazioneFinestre.h"

#include "printing/ui/InterfacciaStampaQt.h"

void RegistraFinestrePrinting()
{
    installaFinestreStampaQt();
}
