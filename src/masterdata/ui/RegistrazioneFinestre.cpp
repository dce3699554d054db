#include "masterdata/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "masterdata/frmAnagraficaClienti.h"
#include "masterdata/frmCodiciIva.h"

void RegistraFinestreMasterdata()
{
    RegistroFinestre::registra(QStringLiteral("frmAnagraficaClienti"), [] { return new frmAnagraficaClienti; });
    RegistroFinestre::registra(QStringLiteral("frmCodiciIva"), [] { return new frmCodiciIva; });
}
