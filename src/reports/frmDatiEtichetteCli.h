#pragma once

#include "controls/ui/FinestraStampa.h"

#include <memory>

namespace Ui {
class frmDatiEtichetteCli;
}

// "Genera dati per etichette clienti": the address labels of the customers of a code range,
// zone and subzone, in place of the previous ones.
class frmDatiEtichetteCli final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmDatiEtichetteCli(QWidget *parent = nullptr);
    ~frmDatiEtichetteCli() override;

    // Fills the labels; false when none was made.
    bool Elabora();
    bool Stampa() override { return Elabora(); }

private:
    std::unique_ptr<Ui::frmDatiEtichetteCli> ui;
};
