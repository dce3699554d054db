#include "exchange/frmImportMetel21.h"

frmImportMetel21::frmImportMetel21(QWidget *parent)
    : FinestraImportCatalogo(FormatoCatalogo::Metel21, QStringLiteral("Importazione METEL (version 21)"), parent)
{}
