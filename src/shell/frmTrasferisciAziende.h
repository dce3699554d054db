#pragma once

#include "controls/ui/DialogoElabora.h"

#include <memory>

namespace Ui {
class frmTrasferisciAziende;
}

// Asks the folder of a previous installation whose companies are to be brought over.
class frmTrasferisciAziende : public DialogoElabora
{
    Q_OBJECT
public:
    explicit frmTrasferisciAziende(QWidget *parent = nullptr);
    ~frmTrasferisciAziende() override;

    void Elabora() override;

    QString pathPrecedente;

private:
    std::unique_ptr<Ui::frmTrasferisciAziende> ui;
};
