#pragma once

#include "controls/ui/frmRegistroBase.h"

#include <memory>

namespace Ui {
class frmLingue;
}

// The languages window: keeps [Lingue], codes 1 to 9 (0 is Italian and has no row); opened
// from the command bar or by F3 from a language field, to which it returns the chosen code.
class frmLingue final : public frmRegistroBase
{
    Q_OBJECT

public:
    explicit frmLingue(QWidget *parent = nullptr);
    ~frmLingue() override;

protected:
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;

private:
    std::unique_ptr<Ui::frmLingue> ui;
};
