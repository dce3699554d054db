#include "exchange/frmImportRema.h"

frmImportRema::frmImportRema(QWidget *parent)
    : FinestraImportCatalogo(FormatoCatalogo::Rema, QStringLiteral("Import prezzi da file ascii (formato REMA)"), parent)
{}
