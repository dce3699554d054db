/*
 * Sets up the shared catalogue import window for the FormatoCatalogo::MetelVecchio format.
 */
#include "exchange/frmImport.h"
#include "ui_frmImport.h"

frmImport::frmImport(QWidget *parent)
    : FinestraImportCatalogo(
        FormatoCatalogo::MetelVecchio, [](QDialog *d) { Ui::frmImport().setupUi(d); }, parent)
{}
