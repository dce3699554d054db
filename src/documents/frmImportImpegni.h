#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmImportImpegni;
}

// "Import ordini/impegni": customer commitments copied from another company's database, chosen
// by number, series and date.
class frmImportImpegni final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmImportImpegni(QWidget *parent = nullptr);
    ~frmImportImpegni() override;

    void Carica_Parametri_Predefiniti() {}
    void Ok();

private:
    std::unique_ptr<Ui::frmImportImpegni> ui;
};
