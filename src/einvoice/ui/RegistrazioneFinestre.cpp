#include "einvoice/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "einvoice/frmPAUO.h"

void RegistraFinestreEinvoice()
{
    RegistroFinestre::registra(QStringLiteral("frmPAUO"), [] { return new frmPAUO; });
}
