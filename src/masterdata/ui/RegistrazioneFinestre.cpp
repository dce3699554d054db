#include "masterdata/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "masterdata/frmCodiciIva.h"

void RegistraFinestreMasterdata()
{
    RegistroFinestre::registra(QStringLiteral("frmCodiciIva"), [] { return new frmCodiciIva; });
}
