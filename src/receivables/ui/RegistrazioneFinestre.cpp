#include "receivables/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "receivables/frmArchivioDistinte.h"
#include "receivables/frmBancheAzienda.h"
#include "receivables/frmEffetto.h"
#include "receivables/frmEmissioneEffetti.h"
#include "receivables/frmEstrattoConto.h"
#include "receivables/frmGestioneScadenze.h"
#include "receivables/frmRischioCliente.h"
#include "receivables/frmStampaScadenzario.h"

void RegistraFinestreReceivables()
{
    RegistroFinestre::registra(QStringLiteral("frmArchivioDistinte"), [] { return new frmArchivioDistinte; });
    RegistroFinestre::registra(QStringLiteral("frmBancheAzienda"), [] { return new frmBancheAzienda; });
    RegistroFinestre::registra(QStringLiteral("frmEffetto"), [] { return new frmEffetto; });
    RegistroFinestre::registra(QStringLiteral("frmEmissioneEffetti"), [] { return new frmEmissioneEffetti; });
    RegistroFinestre::registra(QStringLiteral("frmEstrattoConto"), [] { return new frmEstrattoConto; });
    RegistroFinestre::registra(QStringLiteral("frmGestioneScadenze"), [] { return new frmGestioneScadenze; });
    RegistroFinestre::registra(QStringLiteral("frmRischioCliente"), [] { return new frmRischioCliente; });
    RegistroFinestre::registra(QStringLiteral("frmStampaScadenzario"), [] { return new frmStampaScadenzario; });
}
