#pragma once

#include "exchange/ui/FinestraImportCatalogo.h"

// The import of a REMA price file.
class frmImportRema final : public FinestraImportCatalogo
{
    Q_OBJECT

public:
    explicit frmImportRema(QWidget *parent = nullptr);
};
