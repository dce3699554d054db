#include "warehouse/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "warehouse/frmCausaliMagazzino.h"
#include "warehouse/frmDepositi.h"

void RegistraFinestreWarehouse()
{
    RegistroFinestre::registra(QStringLiteral("frmCausaliMagazzino"), [] { return new frmCausaliMagazzino; });
    RegistroFinestre::registra(QStringLiteral("frmDepositi"), [] { return new frmDepositi; });
}
