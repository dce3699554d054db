#include "reports/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "reports/frmFatturatoAzienda.h"
#include "reports/frmFatturatoClienti.h"
#include "reports/frmGraduatoriaClienti.h"
#include "reports/frmStatistiche.h"

void RegistraFinestreReports()
{
    RegistroFinestre::registra(QStringLiteral("frmStatistiche"), [] { return new frmStatistiche; });
    RegistroFinestre::registra(QStringLiteral("frmFatturatoClienti"), [] { return new frmFatturatoClienti; });
    RegistroFinestre::registra(QStringLiteral("frmFatturatoAzienda"), [] { return new frmFatturatoAzienda; });
    RegistroFinestre::registra(QStringLiteral("frmGraduatoriaClienti"), [] { return new frmGraduatoriaClienti; });
}
