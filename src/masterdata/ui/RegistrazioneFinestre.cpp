/*
 * Fills the window registry with the master data windows, pairing a name with a function that
 * creates the window of that name. Registering builds no window: the constructors run only when a
 * creator is called. The registry thus needs no knowledge of the window classes, and this is the
 * place where their headers come together.
 */
#include "masterdata/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "masterdata/frmAgenti.h"
#include "masterdata/frmAnagraficaClienti.h"
#include "masterdata/frmAnagraficheComuni.h"
#include "masterdata/frmBancheClienti.h"
#include "masterdata/frmCodiciIva.h"
#include "masterdata/frmDestinazioni.h"
#include "masterdata/frmDocCollegati.h"
#include "masterdata/frmGruppiCliFor.h"
#include "masterdata/frmImportiFissi.h"
#include "masterdata/frmLingue.h"
#include "masterdata/frmNazioni.h"
#include "masterdata/frmNoteAggiuntive.h"
#include "masterdata/frmPagamenti.h"
#include "masterdata/frmProvvigioni.h"
#include "masterdata/frmSceltaPagamenti.h"
#include "masterdata/frmSpedizioni.h"
#include "masterdata/frmStampaAgenti.h"
#include "masterdata/frmStampaClienti.h"
#include "masterdata/frmStampaProvvigioni.h"
#include "masterdata/frmStoricoCambi.h"
#include "masterdata/frmValute.h"
#include "masterdata/frmZoneSottozone.h"

// The names are plain strings, so the compiler cannot tell when one no longer matches its class or
// the text used to ask for it. A new window needs its include above and a line here. The creators
// capture nothing, so they stay valid after this function returns.
void RegistraFinestreMasterdata()
{
    RegistroFinestre::registra(QStringLiteral("frmAnagraficaClienti"), [] { return new frmAnagraficaClienti; });
    RegistroFinestre::registra(QStringLiteral("frmCodiciIva"), [] { return new frmCodiciIva; });
    RegistroFinestre::registra(QStringLiteral("frmAnagraficheComuni"), [] { return new frmAnagraficheComuni; });
    RegistroFinestre::registra(QStringLiteral("frmDestinazioni"), [] { return new frmDestinazioni; });
    RegistroFinestre::registra(QStringLiteral("frmNoteAggiuntive"), [] { return new frmNoteAggiuntive; });
    RegistroFinestre::registra(QStringLiteral("frmGruppiCliFor"), [] { return new frmGruppiCliFor; });
    RegistroFinestre::registra(QStringLiteral("frmLingue"), [] { return new frmLingue; });
    RegistroFinestre::registra(QStringLiteral("frmNazioni"), [] { return new frmNazioni; });
    RegistroFinestre::registra(QStringLiteral("frmSpedizioni"), [] { return new frmSpedizioni; });
    RegistroFinestre::registra(QStringLiteral("frmZoneSottozone"), [] { return new frmZoneSottozone; });
    RegistroFinestre::registra(QStringLiteral("frmBancheClienti"), [] { return new frmBancheClienti; });
    // The constructor of this window takes its database from the current session. Creating it
    // lazily means that the session has to be ready when the window is opened, not yet when it is
    // registered.
    RegistroFinestre::registra(QStringLiteral("frmValute"), [] { return new frmValute; });
    RegistroFinestre::registra(QStringLiteral("frmStoricoCambi"), [] { return new frmStoricoCambi; });
    RegistroFinestre::registra(QStringLiteral("frmPagamenti"), [] { return new frmPagamenti; });
    RegistroFinestre::registra(QStringLiteral("frmImportiFissi"), [] { return new frmImportiFissi; });
    RegistroFinestre::registra(QStringLiteral("frmAgenti"), [] { return new frmAgenti; });
    RegistroFinestre::registra(QStringLiteral("frmStampaAgenti"), [] { return new frmStampaAgenti; });
    RegistroFinestre::registra(QStringLiteral("frmStampaProvvigioni"), [] { return new frmStampaProvvigioni; });
    RegistroFinestre::registra(QStringLiteral("frmProvvigioni"), [] { return new frmProvvigioni; });
    RegistroFinestre::registra(QStringLiteral("frmSceltaPagamenti"), [] { return new frmSceltaPagamenti; });
    RegistroFinestre::registra(QStringLiteral("frmStampaClienti"), [] { return new frmStampaClienti; });
    // A creator hands out a new object at each call and keeps no reference to it, so its lifetime
    // is up to the caller.
    RegistroFinestre::registra(QStringLiteral("frmDocCollegati"), [] { return new frmDocCollegati; });
}
