/*
 * Pairs the name of each item window with a small function that creates it. Nothing is built
 * during registration: a window comes into being only when its function is called, and each call
 * makes a new one. The full class headers are included because creating an object needs the
 * complete type.
 */
#include "items/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "items/frmAnagraficaArticoli.h"
#include "items/frmAnagraficaListini.h"
#include "items/frmAzzeraListini.h"
#include "items/frmGenerazioneListini.h"
#include "items/frmListaPrezzi.h"
#include "items/frmPrezziListino.h"
#include "items/frmStampaListini.h"
#include "items/frmVariazioneListini.h"
#include "items/frmCodiciAggiuntivi.h"
#include "items/frmContabileArticoli.h"
#include "items/frmGestioneContratti.h"
#include "items/frmGruppiMerceologici.h"
#include "items/frmLookupUltimiPrezzi.h"
#include "items/frmStrutturaCodici.h"
#include "items/frmUltimiPrezzi.h"
#include "items/frmLineeProdotto.h"

void RegistraFinestreItems()
{
    // The window is created without a parent and handed over as a raw pointer, so its ownership
    // passes to whoever calls the function. The name is plain text that the compiler doesn't check
    // against the class: renaming a class leaves its text as it was, and a mistyped one still
    // compiles. A new window needs both its header above and a line here.
    RegistroFinestre::registra(QStringLiteral("frmAnagraficaArticoli"), [] { return new frmAnagraficaArticoli; });
    RegistroFinestre::registra(QStringLiteral("frmLineeProdotto"), [] { return new frmLineeProdotto; });
    RegistroFinestre::registra(QStringLiteral("frmCodiciAggiuntivi"), [] { return new frmCodiciAggiuntivi; });
    RegistroFinestre::registra(QStringLiteral("frmGruppiMerceologici"), [] { return new frmGruppiMerceologici; });
    RegistroFinestre::registra(QStringLiteral("frmContabileArticoli"), [] { return new frmContabileArticoli; });
    RegistroFinestre::registra(QStringLiteral("frmAnagraficaListini"), [] { return new frmAnagraficaListini; });
    RegistroFinestre::registra(QStringLiteral("frmGenerazioneListini"), [] { return new frmGenerazioneListini; });
    RegistroFinestre::registra(QStringLiteral("frmPrezziListino"), [] { return new frmPrezziListino; });
    RegistroFinestre::registra(QStringLiteral("frmListaPrezzi"), [] { return new frmListaPrezzi; });
    RegistroFinestre::registra(QStringLiteral("frmStampaListini"), [] { return new frmStampaListini; });
    RegistroFinestre::registra(QStringLiteral("frmVariazioneListini"), [] { return new frmVariazioneListini; });
    RegistroFinestre::registra(QStringLiteral("frmAzzeraListini"), [] { return new frmAzzeraListini; });
    RegistroFinestre::registra(QStringLiteral("frmStrutturaCodici"), [] { return new frmStrutturaCodici; });
    RegistroFinestre::registra(QStringLiteral("frmGestioneContratti"), [] { return new frmGestioneContratti; });
    RegistroFinestre::registra(QStringLiteral("frmUltimiPrezzi"), [] { return new frmUltimiPrezzi; });
    RegistroFinestre::registra(QStringLiteral("frmLookupUltimiPrezzi"), [] { return new frmLookupUltimiPrezzi; });
}
