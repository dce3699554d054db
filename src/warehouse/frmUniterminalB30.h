#pragma once

#include "warehouse/ui/FinestraImpostazioniBarcode.h"

#include <memory>

namespace Ui {
class frmUniterminalB30;
}
class QRadioButton;

// The barcode terminal's serial port, speed and identifier, and the command line built from
// them, kept in barcode.ini.
class frmUniterminalB30 final : public FinestraImpostazioniBarcode
{
    Q_OBJECT

public:
    explicit frmUniterminalB30(QWidget *parent = nullptr);
    ~frmUniterminalB30() override;

    void Localizza_Record();
    [[nodiscard]] bool Salva_Record() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QRadioButton *opzione(const char *nome, int i) const;
    int scelta(const char *nome) const;
    std::unique_ptr<Ui::frmUniterminalB30> ui;
};
