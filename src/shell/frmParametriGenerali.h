/*
 * A DialogoParametri whose load and save overrides handle one switch; the destructor is defined in
 * the .cpp, where the forward-declared Ui class is complete.
 */
#pragma once

#include "shell/ui/DialogoParametri.h"

#include <memory>

namespace Ui {
class frmParametriGenerali;
}

// "Parametri generali": the transactions switch of Corvella.ini.
class frmParametriGenerali : public DialogoParametri
{
    Q_OBJECT
public:
    explicit frmParametriGenerali(QWidget *parent = nullptr);
    ~frmParametriGenerali() override;

    bool SalvaImpostazioni() override;
    void CaricaImpostazioni() override;

private:
    std::unique_ptr<Ui::frmParametriGenerali> ui;
};
