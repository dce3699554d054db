#include "exchange/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "exchange/frmExportFattureTS.h"

void RegistraFinestreExchange()
{
    RegistroFinestre::registra(QStringLiteral("frmExportFattureTS"), [] { return new frmExportFattureTS; });
}
