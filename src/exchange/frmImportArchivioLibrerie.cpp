#include "exchange/frmImportArchivioLibrerie.h"

frmImportArchivioLibrerie::frmImportArchivioLibrerie(QWidget *parent)
    : FinestraImportCatalogo(FormatoCatalogo::Lostrana,
                             QStringLiteral(
                                 "Import articoli, prezzi, codici a barre per librerie (archivio 'Lostrana')"),
                             parent)
{}
