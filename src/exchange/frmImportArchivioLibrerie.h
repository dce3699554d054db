#pragma once

#include "exchange/ui/FinestraImportCatalogo.h"

// The import of a bookshop title archive.
class frmImportArchivioLibrerie final : public FinestraImportCatalogo
{
    Q_OBJECT

public:
    explicit frmImportArchivioLibrerie(QWidget *parent = nullptr);
};
