/*
 * Draws the Metel21 form and passes the format that expects version 21.
 */
#include "exchange/frmImportMetel21.h"
#include "ui_frmImportMetel21.h"

frmImportMetel21::frmImportMetel21(QWidget *parent)
    : FinestraImportCatalogo(
        FormatoCatalogo::Metel21, [](QDialog *d) { Ui::frmImportMetel21().setupUi(d); }, parent)
{}
