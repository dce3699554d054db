#pragma once

#include "reports/ui/FinestraGrafico.h"

#include <memory>

namespace Ui {
class frmFatturatoAzienda;
}

// "Fatturato Azienda": the company's invoiced turnover of a year, month by month.
class frmFatturatoAzienda final : public FinestraGrafico
{
    Q_OBJECT

public:
    explicit frmFatturatoAzienda(QWidget *parent = nullptr);
    ~frmFatturatoAzienda() override;

    bool Elabora() override;

protected:
    GraficiFatturato::PaginaGrafico pagina() const override;

private:
    std::unique_ptr<Ui::frmFatturatoAzienda> ui;
};
