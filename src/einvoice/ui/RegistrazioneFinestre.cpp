#include "einvoice/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "einvoice/frmPAContratti.h"
#include "einvoice/frmPAUO.h"
#include "einvoice/frmParametriFE.h"

void RegistraFinestreEinvoice()
{
    RegistroFinestre::registra(QStringLiteral("frmPAUO"), [] { return new frmPAUO; });
    RegistroFinestre::registra(QStringLiteral("frmPAContratti"), [] { return new frmPAContratti; });
    RegistroFinestre::registra(QStringLiteral("frmParametriFE"), [] { return new frmParametriFE; });
}
