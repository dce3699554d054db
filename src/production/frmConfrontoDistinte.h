#pragma once

#include "controls/ui/FinestraStampa.h"

#include <memory>

namespace Ui {
class frmConfrontoDistinte;
}
class QLabel;
class QLineEdit;

// "Confronto distinte basi": a bill checked against a sample bill, the differences printed as
// a paged text report.
class frmConfrontoDistinte final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmConfrontoDistinte(QWidget *parent = nullptr);
    ~frmConfrontoDistinte() override;

    // Explodes and compares the two bills, then prints the report.
    void Elabora();
    bool Stampa() override;

private:
    std::unique_ptr<Ui::frmConfrontoDistinte> ui;
    QLabel *m_stato = nullptr;
};
