#include "items/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "items/frmAnagraficaArticoli.h"
#include "items/frmCodiciAggiuntivi.h"
#include "items/frmContabileArticoli.h"
#include "items/frmGruppiMerceologici.h"
#include "items/frmStrutturaCodici.h"
#include "items/frmLineeProdotto.h"

void RegistraFinestreItems()
{
    RegistroFinestre::registra(QStringLiteral("frmAnagraficaArticoli"), [] { return new frmAnagraficaArticoli; });
    RegistroFinestre::registra(QStringLiteral("frmLineeProdotto"), [] { return new frmLineeProdotto; });
    RegistroFinestre::registra(QStringLiteral("frmCodiciAggiuntivi"), [] { return new frmCodiciAggiuntivi; });
    RegistroFinestre::registra(QStringLiteral("frmGruppiMerceologici"), [] { return new frmGruppiMerceologici; });
    RegistroFinestre::registra(QStringLiteral("frmContabileArticoli"), [] { return new frmContabileArticoli; });
    RegistroFinestre::registra(QStringLiteral("frmStrutturaCodici"), [] { return new frmStrutturaCodici; });
}
