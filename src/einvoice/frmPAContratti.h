#pragma once

#include "controls/ui/frmRegistroBase.h"

#include <memory>

namespace Ui {
class frmPAContratti;
}

// The public-administration contracts registry: keeps [PA Contratti], the orders, contracts,
// agreements and receipts an e-invoice cites by code; opened from the command bar or by F3 from
// a contract-reference field, to which it returns the chosen code.
class frmPAContratti final : public frmRegistroBase
{
    Q_OBJECT

public:
    explicit frmPAContratti(QWidget *parent = nullptr);
    ~frmPAContratti() override;

    void Azzera_Campi() override;
    // Proposes the next free numeric code and starts a new reference under it.
    void cmdGenera_Click();

protected:
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void dopoStatoChiave() override;
    void nuovoRecord() override;
    void dopoCaricamento(const QVariantMap &riga) override;

private:
    std::unique_ptr<Ui::frmPAContratti> ui;
};
