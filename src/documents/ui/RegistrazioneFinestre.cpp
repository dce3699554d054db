#include "documents/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "documents/frmDocumentiVendita.h"
#include "documents/frmDocumentiVenditaRitAcc.h"
#include "documents/frmDocumentiVenditaRitAccFE.h"

void RegistraFinestreDocuments()
{
    RegistroFinestre::registra(QStringLiteral("frmDocumentiVendita"), [] { return new frmDocumentiVendita; });
    // Dialogs of the document window, known by name for the program's walk.
    RegistroFinestre::registra(QStringLiteral("frmDocumentiVenditaRitAcc"),
                               [] { return new frmDocumentiVenditaRitAcc; });
    RegistroFinestre::registra(QStringLiteral("frmDocumentiVenditaRitAccFE"),
                               [] { return new frmDocumentiVenditaRitAccFE; });
}
