#pragma once

#include "controls/ui/FinestraStampa.h"

#include <memory>

namespace Ui {
class frmStampaPagamenti;
}
class Pagamenti;

// "Stampa pagamenti": the payment terms between two codes (either may be left empty).
class frmStampaPagamenti final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmStampaPagamenti(QWidget *parent = nullptr);
    ~frmStampaPagamenti() override;

    bool Stampa() override;

private:
    std::unique_ptr<Ui::frmStampaPagamenti> ui;
    std::unique_ptr<Pagamenti> m_pagamenti;
};
