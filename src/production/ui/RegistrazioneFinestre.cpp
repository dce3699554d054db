#include "production/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"

void RegistraFinestreProduction() {}
