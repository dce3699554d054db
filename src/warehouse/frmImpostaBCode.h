#pragma once

#include "warehouse/ui/FinestraImpostazioniBarcode.h"

#include <memory>

namespace Ui {
class frmImpostaBCode;
}
class QRadioButton;

// The choice of the default barcode reader with memory, kept in barcode.ini; the first
// reader's button opens its own settings.
class frmImpostaBCode final : public FinestraImpostazioniBarcode
{
    Q_OBJECT

public:
    explicit frmImpostaBCode(QWidget *parent = nullptr);
    ~frmImpostaBCode() override;

    void Localizza_Record();
    [[nodiscard]] bool Salva_Record() override;

private:
    QRadioButton *opzione(int i) const;
    std::unique_ptr<Ui::frmImpostaBCode> ui;
};
