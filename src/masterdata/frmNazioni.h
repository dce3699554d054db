#pragma once

#include "controls/ui/frmRegistroBase.h"

#include <memory>

namespace Ui {
class frmNazioni;
}

// The nations window: keeps [Nazioni]; opened from the command bar or by F3 from a nation
// field, to which it returns the chosen code.
class frmNazioni final : public frmRegistroBase
{
    Q_OBJECT

public:
    explicit frmNazioni(QWidget *parent = nullptr);
    ~frmNazioni() override;

    void Azzera_Campi() override;

protected:
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void leggiSpeciali(QVariantMap &valori) const override;
    void mostraSpeciali(const QVariantMap &riga) override;

private:
    std::unique_ptr<Ui::frmNazioni> ui;
};
