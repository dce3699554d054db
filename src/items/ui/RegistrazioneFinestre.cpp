#include "items/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "items/frmAnagraficaArticoli.h"
#include "items/frmLineeProdotto.h"

void RegistraFinestreItems()
{
    RegistroFinestre::registra(QStringLiteral("frmAnagraficaArticoli"), [] { return new frmAnagraficaArticoli; });
    RegistroFinestre::registra(QStringLiteral("frmLineeProdotto"), [] { return new frmLineeProdotto; });
}
