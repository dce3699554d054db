#include "exchange/frmImportMetel2.h"

frmImportMetel2::frmImportMetel2(QWidget *parent)
    : FinestraImportCatalogo(FormatoCatalogo::Metel2, QStringLiteral("Importazione  METEL (formato 2)"), parent)
{}
