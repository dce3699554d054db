#pragma once

#include "controls/ui/frmRegistroBase.h"

#include <memory>

namespace Ui {
class frmPAUO;
}

// The public-administration offices registry: keeps [PA UO] by IPA code, by hand or from the
// index's offices file (tool "Aggiorna codici IPA"); opened from the command bar or by F3 from
// a recipient-code field, to which it returns the chosen office.
class frmPAUO final : public frmRegistroBase
{
    Q_OBJECT

public:
    explicit frmPAUO(QWidget *parent = nullptr);
    ~frmPAUO() override;

    void AggiornaCodiciIPA();

protected:
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void dopoStatoChiave() override;
    void nuovoRecord() override;
    void dopoCaricamento(const QVariantMap &riga) override;

private:
    std::unique_ptr<Ui::frmPAUO> ui;
};
