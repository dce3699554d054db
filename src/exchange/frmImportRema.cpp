/*
 * Draws the Rema form, whose suffix field stands in for the prefix.
 */
#include "exchange/frmImportRema.h"
#include "ui_frmImportRema.h"

frmImportRema::frmImportRema(QWidget *parent)
    : FinestraImportCatalogo(
        FormatoCatalogo::Rema, [](QDialog *d) { Ui::frmImportRema().setupUi(d); }, parent)
{}
