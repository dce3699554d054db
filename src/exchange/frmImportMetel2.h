#pragma once

#include "exchange/ui/FinestraImportCatalogo.h"

// The import of a METEL 2 price file.
class frmImportMetel2 final : public FinestraImportCatalogo
{
    Q_OBJECT

public:
    explicit frmImportMetel2(QWidget *parent = nullptr);
};
