/*
 * Lists the e-invoice windows in RegistroFinestre, each under its class name with a function that
 * creates it, so other parts can open them by name without including their headers.
 */
#include "einvoice/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "einvoice/frmDocumentiVenditaDatiAggFE.h"
#include "einvoice/frmDocumentiVenditaDatiAggOE.h"
#include "einvoice/frmImportFattureXML.h"
#include "einvoice/frmImportFattureXMLOpzioni.h"
#include "einvoice/frmPAContratti.h"
#include "einvoice/frmPAUO.h"
#include "einvoice/frmParametriFE.h"
#include "einvoice/frmParametriFECodiciStandard.h"

// Builds no window itself: each constructor runs only when its function is called. That matters
// for the parameter windows, which read the current session's database while being constructed.
void RegistraFinestreEinvoice()
{
    // The name is the key used to open the window, so it must change together with the places that
    // ask for it. Each call gives a new window without a parent.
    RegistroFinestre::registra(QStringLiteral("frmPAUO"), [] { return new frmPAUO; });
    RegistroFinestre::registra(QStringLiteral("frmPAContratti"), [] { return new frmPAContratti; });
    RegistroFinestre::registra(QStringLiteral("frmParametriFE"), [] { return new frmParametriFE; });
    RegistroFinestre::registra(QStringLiteral("frmParametriFECodiciStandard"),
                               [] { return new frmParametriFECodiciStandard; });
    // Opened by the document window by name (it lives above the documents).
    RegistroFinestre::registra(QStringLiteral("frmDocumentiVenditaDatiAggFE"),
                               [] { return new frmDocumentiVenditaDatiAggFE; });
    RegistroFinestre::registra(QStringLiteral("frmDocumentiVenditaDatiAggOE"),
                               [] { return new frmDocumentiVenditaDatiAggOE; });
    // Opened by the movement window by name (it lives above the warehouse).
    RegistroFinestre::registra(QStringLiteral("frmImportFattureXML"), [] { return new frmImportFattureXML; });
    RegistroFinestre::registra(QStringLiteral("frmImportFattureXMLOpzioni"),
                               [] { return new frmImportFattureXMLOpzioni; });
}
