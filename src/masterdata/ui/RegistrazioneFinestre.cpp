#include "masterdata/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "masterdata/frmAnagraficaClienti.h"
#include "masterdata/frmAnagraficheComuni.h"
#include "masterdata/frmCodiciIva.h"
#include "masterdata/frmDestinazioni.h"
#include "masterdata/frmNoteAggiuntive.h"

void RegistraFinestreMasterdata()
{
    RegistroFinestre::registra(QStringLiteral("frmAnagraficaClienti"), [] { return new frmAnagraficaClienti; });
    RegistroFinestre::registra(QStringLiteral("frmCodiciIva"), [] { return new frmCodiciIva; });
    RegistroFinestre::registra(QStringLiteral("frmAnagraficheComuni"), [] { return new frmAnagraficheComuni; });
    RegistroFinestre::registra(QStringLiteral("frmDestinazioni"), [] { return new frmDestinazioni; });
    RegistroFinestre::registra(QStringLiteral("frmNoteAggiuntive"), [] { return new frmNoteAggiuntive; });
}
