#pragma once

#include "controls/ui/frmRegistroBase.h"

#include <memory>

namespace Ui {
class frmGruppiCliFor;
}

// The customer and supplier groups window: keeps [Gruppi cli/for]; opened from the command bar
// or by F3 from a group field, to which it returns the chosen code.
class frmGruppiCliFor final : public frmRegistroBase
{
    Q_OBJECT

public:
    explicit frmGruppiCliFor(QWidget *parent = nullptr);
    ~frmGruppiCliFor() override;

protected:
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;

private:
    std::unique_ptr<Ui::frmGruppiCliFor> ui;
};
