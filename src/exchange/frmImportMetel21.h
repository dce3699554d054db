#pragma once

#include "exchange/ui/FinestraImportCatalogo.h"

// The import of a METEL 021 catalogue.
class frmImportMetel21 final : public FinestraImportCatalogo
{
    Q_OBJECT

public:
    explicit frmImportMetel21(QWidget *parent = nullptr);
};
