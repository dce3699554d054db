/*
 * Sets up the shared catalogue import window for the FormatoCatalogo::Lostrana format, with its
 * own form layout.
 */
#include "exchange/frmImportArchivioLibrerie.h"
#include "ui_frmImportArchivioLibrerie.h"

frmImportArchivioLibrerie::frmImportArchivioLibrerie(QWidget *parent)
    : FinestraImportCatalogo(
        FormatoCatalogo::Lostrana, [](QDialog *d) { Ui::frmImportArchivioLibrerie().setupUi(d); }, parent)
{}
