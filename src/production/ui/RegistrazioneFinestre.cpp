/*
 * Ties each production window to the string it is opened by, so that other code can create one
 * through the registry without knowing its class, as ApriStampaModale does. Each entry is a name
 * and a lambda that builds the window when it is called. The string is the link between the two
 * sides, so a name changed here without its callers is not noticed by the compiler and shows up
 * when the window is asked for.
 */
#include "production/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "production/frmAggCostoSemilavorato.h"
#include "production/frmCaricoProduzione.h"
#include "production/frmCentriLavoro.h"
#include "production/frmConfrontoDistinte.h"
#include "production/frmDistinteBasi.h"
#include "production/frmDistinteBasiUtilita.h"
#include "production/frmDuplicaDistinta.h"
#include "production/frmManipolazioneDistinteBasi.h"
#include "production/frmODP.h"
#include "production/frmEsplosioneScalare.h"
#include "production/frmFabbisogno.h"
#include "production/frmGenerazioneListiniDiba.h"
#include "production/frmGeneraODP.h"
#include "production/frmSchedeLavorazione.h"
#include "production/frmStamDistinte.h"
#include "production/frmStamLavoraz.h"
#include "production/frmStampaCentriLavoro.h"
#include "production/frmStampaValorizzata.h"
#include "production/frmValorizzazioneDiba.h"

// Has to run before one of these names is asked of the registry, since a name gets its factory
// here. A further window needs its header above and one entry below.
void RegistraFinestreProduction()
{
    // The lambda puts off the constructor, so registering builds no widget. Each call makes a
    // separate window without a parent, and its release is up to whoever created it.
    RegistroFinestre::registra(QStringLiteral("frmCentriLavoro"), [] { return new frmCentriLavoro; });
    RegistroFinestre::registra(QStringLiteral("frmSchedeLavorazione"), [] { return new frmSchedeLavorazione; });
    RegistroFinestre::registra(QStringLiteral("frmDuplicaDistinta"), [] { return new frmDuplicaDistinta; });
    RegistroFinestre::registra(QStringLiteral("frmValorizzazioneDiba"), [] { return new frmValorizzazioneDiba; });
    RegistroFinestre::registra(QStringLiteral("frmDistinteBasi"), [] { return new frmDistinteBasi; });
    RegistroFinestre::registra(QStringLiteral("frmManipolazioneDistinteBasi"),
                               [] { return new frmManipolazioneDistinteBasi; });
    RegistroFinestre::registra(QStringLiteral("frmODP"), [] { return new frmODP; });
    RegistroFinestre::registra(QStringLiteral("frmCaricoProduzione"), [] { return new frmCaricoProduzione; });
    RegistroFinestre::registra(QStringLiteral("frmStampaValorizzata"), [] { return new frmStampaValorizzata; });
    RegistroFinestre::registra(QStringLiteral("frmEsplosioneScalare"), [] { return new frmEsplosioneScalare; });
    RegistroFinestre::registra(QStringLiteral("frmGenerazioneListiniDiba"),
                               [] { return new frmGenerazioneListiniDiba; });
    RegistroFinestre::registra(QStringLiteral("frmGeneraODP"), [] { return new frmGeneraODP; });
    RegistroFinestre::registra(QStringLiteral("frmFabbisogno"), [] { return new frmFabbisogno; });
    // The key ends in an accented letter while the class name is plain ASCII. A caller must spell
    // it with the accent, and the source must stay in UTF-8, or the two strings no longer match.
    RegistroFinestre::registra(QStringLiteral("frmDistinteBasiUtilità"), [] { return new frmDistinteBasiUtilita; });
    RegistroFinestre::registra(QStringLiteral("frmConfrontoDistinte"), [] { return new frmConfrontoDistinte; });
    RegistroFinestre::registra(QStringLiteral("frmStamDistinte"), [] { return new frmStamDistinte; });
    RegistroFinestre::registra(QStringLiteral("frmStampaCentriLavoro"), [] { return new frmStampaCentriLavoro; });
    RegistroFinestre::registra(QStringLiteral("frmStamLavoraz"), [] { return new frmStamLavoraz; });
    RegistroFinestre::registra(QStringLiteral("frmAggCostoSemilavorato"), [] { return new frmAggCostoSemilavorato; });
}
