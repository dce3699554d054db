/*
 * Links window names to functions that create the windows, so other code can open them by name
 * without including their classes. Each function runs when its window is requested, not at
 * registration, and makes a new window without a parent.
 */
#include "receivables/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "receivables/frmArchivioDistinte.h"
#include "receivables/frmBancheAzienda.h"
#include "receivables/frmEffetto.h"
#include "receivables/frmEmissioneEffetti.h"
#include "receivables/frmEstrattoConto.h"
#include "receivables/frmExportContabilita.h"
#include "receivables/frmGestioneScadenze.h"
#include "receivables/frmRischioCliente.h"
#include "receivables/frmStampaBrogliaccio.h"
#include "receivables/frmStampaScadenzario.h"
#include "receivables/ui/DialogoVoceContabile.h"
#include "receivables/ui/FinestraTabellaContabile.h"

// Has to run before one of these names is requested from the registry. The name is plain text the
// compiler cannot check against the class, so renaming a class does not rename its key.
void RegistraFinestreReceivables()
{
    RegistroFinestre::registra(QStringLiteral("frmCausaliContabili"), [] { return new frmCausaliContabili; });
    RegistroFinestre::registra(QStringLiteral("frmContropartite"), [] { return new frmContropartite; });
    // Made this way, a record window has no objFormPadre, so its save refreshes no grid.
    RegistroFinestre::registra(QStringLiteral("frmCausaleContabile"), [] { return new frmCausaleContabile; });
    RegistroFinestre::registra(QStringLiteral("frmContropartita"), [] { return new frmContropartita; });
    RegistroFinestre::registra(QStringLiteral("frmArchivioDistinte"), [] { return new frmArchivioDistinte; });
    RegistroFinestre::registra(QStringLiteral("frmBancheAzienda"), [] { return new frmBancheAzienda; });
    RegistroFinestre::registra(QStringLiteral("frmEffetto"), [] { return new frmEffetto; });
    RegistroFinestre::registra(QStringLiteral("frmEmissioneEffetti"), [] { return new frmEmissioneEffetti; });
    RegistroFinestre::registra(QStringLiteral("frmEstrattoConto"), [] { return new frmEstrattoConto; });
    // The key ends in an accented letter and the class name does not; a lookup must use the
    // accented spelling.
    RegistroFinestre::registra(QStringLiteral("frmExportContabilità"), [] { return new frmExportContabilita; });
    RegistroFinestre::registra(QStringLiteral("frmGestioneScadenze"), [] { return new frmGestioneScadenze; });
    RegistroFinestre::registra(QStringLiteral("frmRischioCliente"), [] { return new frmRischioCliente; });
    RegistroFinestre::registra(QStringLiteral("frmStampaBrogliaccio"), [] { return new frmStampaBrogliaccio; });
    RegistroFinestre::registra(QStringLiteral("frmStampaScadenzario"), [] { return new frmStampaScadenzario; });
}
