#pragma once

#include "exchange/ui/FinestraImportCatalogo.h"

// The import of a older METEL price file.
class frmImport final : public FinestraImportCatalogo
{
    Q_OBJECT

public:
    explicit frmImport(QWidget *parent = nullptr);
};
