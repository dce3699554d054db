#pragma once

#include "pos/ui/FinestraImpostazioniCassa.h"

#include <memory>

namespace Ui {
class frmImpostaRegCassa;
}
class QRadioButton;

// Which cash register this workstation's receipts go to; the RCH and Custom buttons open the
// settings of their kind.
class frmImpostaRegCassa final : public FinestraImpostazioniCassa
{
    Q_OBJECT

public:
    explicit frmImpostaRegCassa(QWidget *parent = nullptr);
    ~frmImpostaRegCassa() override;

    void CaricaRegistratorePredefinito();
    [[nodiscard]] bool Salva_Record() override;

private:
    QRadioButton *opzione(int i) const;
    std::unique_ptr<Ui::frmImpostaRegCassa> ui;
};
