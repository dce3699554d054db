#pragma once

#include "reports/ui/FinestraGrafico.h"

#include <memory>

namespace Ui {
class frmGraduatoriaClienti;
}

// "Graduatoria Clienti": the twenty customers with the highest invoiced turnover of a year or
// of one of its months.
class frmGraduatoriaClienti final : public FinestraGrafico
{
    Q_OBJECT

public:
    explicit frmGraduatoriaClienti(QWidget *parent = nullptr);
    ~frmGraduatoriaClienti() override;

    bool Elabora() override;

protected:
    GraficiFatturato::PaginaGrafico pagina() const override;

private:
    std::unique_ptr<Ui::frmGraduatoriaClienti> ui;
};
