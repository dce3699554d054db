#include "exchange/frmImportMetel20.h"

frmImportMetel20::frmImportMetel20(QWidget *parent)
    : FinestraImportCatalogo(FormatoCatalogo::Metel20, QStringLiteral("Importazione METEL (versione 20)"), parent)
{}
