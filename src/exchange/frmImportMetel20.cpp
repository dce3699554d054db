/*
 * Draws the Metel20 form; the dialog owns its widgets, not the temporary.
 */
#include "exchange/frmImportMetel20.h"
#include "ui_frmImportMetel20.h"

frmImportMetel20::frmImportMetel20(QWidget *parent)
    : FinestraImportCatalogo(
        FormatoCatalogo::Metel20, [](QDialog *d) { Ui::frmImportMetel20().setupUi(d); }, parent)
{}
