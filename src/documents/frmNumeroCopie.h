#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmNumeroCopie;
}

// "Numero di copie": the program-wide copies count the document prints propose, edited by
// typing or with the scroll bar; OK writes it (never below 1).
class frmNumeroCopie final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmNumeroCopie(QWidget *parent = nullptr);
    ~frmNumeroCopie() override;

    void Ok();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    std::unique_ptr<Ui::frmNumeroCopie> ui;
    bool m_puntatore = false;
};
