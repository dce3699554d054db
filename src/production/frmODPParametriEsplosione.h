#pragma once

#include "controls/ui/DialogoBase.h"
#include "production/clsODP.h"

#include <memory>

namespace Ui {
class frmODPParametriEsplosione;
}

// How an order's bill is exploded again: unload and value kinds over the bill's own, and the
// valuation options. Its choices are kept as the company's settings when it closes.
class frmODPParametriEsplosione final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmODPParametriEsplosione(QWidget *parent = nullptr);
    ~frmODPParametriEsplosione() override;

    void Elabora();
    void Esci();
    // The choices as codes ("" keeps each bill row's own).
    OpzioniRiesplosione opzioni() const;

    bool premutoOk = false;
    int TipoScarico = 0;
    int TipoValorizzazione = 0;
    bool IncludiCostiSemilavorati = false;
    bool usaCostoStandardSeUCA0 = false;
    bool ElaboraSchedeLavorazione = false;

protected:
    void done(int r) override;

private:
    void CaricaOpzioni();
    void SalvaOpzioni();

    std::unique_ptr<Ui::frmODPParametriEsplosione> ui;
};
