/*
 * Draws the Metel2 form; its widgets outlive the temporary Ui object.
 */
#include "exchange/frmImportMetel2.h"
#include "ui_frmImportMetel2.h"

frmImportMetel2::frmImportMetel2(QWidget *parent)
    : FinestraImportCatalogo(
        FormatoCatalogo::Metel2, [](QDialog *d) { Ui::frmImportMetel2().setupUi(d); }, parent)
{}
