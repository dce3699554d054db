#include "exchange/frmImport.h"

frmImport::frmImport(QWidget *parent)
    : FinestraImportCatalogo(FormatoCatalogo::MetelVecchio,
                             QStringLiteral("Import prezzi da file ascii (formato METEL)"),
                             parent)
{}
