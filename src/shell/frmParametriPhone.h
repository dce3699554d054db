#pragma once

#include "shell/ui/DialogoParametri.h"

#include <memory>

namespace Ui {
class frmParametriPhone;
}

// "Parametri": the outside-line prefix of the telephone dialler (Phone.ini).
class frmParametriPhone : public DialogoParametri
{
    Q_OBJECT
public:
    explicit frmParametriPhone(QWidget *parent = nullptr);
    ~frmParametriPhone() override;

    bool SalvaImpostazioni() override;
    void CaricaImpostazioni() override;

private:
    std::unique_ptr<Ui::frmParametriPhone> ui;
};
