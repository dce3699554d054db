#pragma once

#include "reports/ui/FinestraGrafico.h"

#include <memory>

namespace Ui {
class frmFatturatoClienti;
}

// "Fatturato Clienti": one customer's invoiced turnover of a year, month by month.
class frmFatturatoClienti final : public FinestraGrafico
{
    Q_OBJECT

public:
    explicit frmFatturatoClienti(QWidget *parent = nullptr);
    ~frmFatturatoClienti() override;

    bool Elabora() override;

protected:
    GraficiFatturato::PaginaGrafico pagina() const override;

private:
    std::unique_ptr<Ui::frmFatturatoClienti> ui;
};
