/*
 * Ties window names to functions that create the windows, so that a window can be opened by name
 * through RegistroFinestre.
 */
#include "exchange/ui/RegistrazioneFinestre.h"

#include "core/ui/RegistroFinestre.h"
#include "exchange/clsExportOrdiniXML.h"
#include "exchange/frmDocumentiVenditaExportFilconad.h"
#include "exchange/frmDocumentiVenditaExportEuritmo.h"
#include "exchange/frmExportFattureTS.h"
#include "exchange/frmImport.h"
#include "exchange/frmImportArchivioLibrerie.h"
#include "exchange/frmImportMetel2.h"
#include "exchange/frmImportMetel20.h"
#include "exchange/frmImportMetel21.h"
#include "exchange/frmImportRema.h"

// No window is built here: each lambda creates a new one, without a parent, when it is called. The
// names are the lookup keys, so changing one breaks whoever asks for the old text.
void RegistraFinestreExchange()
{
    // This class does its own registration instead of being given a name and a lambda here.
    clsExportOrdiniXML::Registra();
    RegistroFinestre::registra(QStringLiteral("frmExportFattureTS"), [] { return new frmExportFattureTS; });
    RegistroFinestre::registra(QStringLiteral("frmDocumentiVenditaExportFilconad"),
                               [] { return new frmDocumentiVenditaExportFilconad; });
    RegistroFinestre::registra(QStringLiteral("frmDocumentiVenditaExportEuritmo"),
                               [] { return new frmDocumentiVenditaExportEuritmo; });
    // The Metel, Rema and bookshop windows share one base and differ in form and format.
    RegistroFinestre::registra(QStringLiteral("frmImportMetel21"), [] { return new frmImportMetel21; });
    RegistroFinestre::registra(QStringLiteral("frmImportMetel20"), [] { return new frmImportMetel20; });
    RegistroFinestre::registra(QStringLiteral("frmImportMetel2"), [] { return new frmImportMetel2; });
    RegistroFinestre::registra(QStringLiteral("frmImport"), [] { return new frmImport; });
    RegistroFinestre::registra(QStringLiteral("frmImportRema"), [] { return new frmImportRema; });
    RegistroFinestre::registra(QStringLiteral("frmImportArchivioLibrerie"),
                               [] { return new frmImportArchivioLibrerie; });
}
