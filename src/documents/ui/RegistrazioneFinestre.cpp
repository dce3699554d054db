#include "documents/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "documents/frmDocumentiVendita.h"

void RegistraFinestreDocuments()
{
    RegistroFinestre::registra(QStringLiteral("frmDocumentiVendita"), [] { return new frmDocumentiVendita; });
}
