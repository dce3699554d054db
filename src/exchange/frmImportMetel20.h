#pragma once

#include "exchange/ui/FinestraImportCatalogo.h"

// The import of a METEL 020 catalogue.
class frmImportMetel20 final : public FinestraImportCatalogo
{
    Q_OBJECT

public:
    explicit frmImportMetel20(QWidget *parent = nullptr);
};
