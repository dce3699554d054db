#pragma once

#include "reports/GraficiFatturato.h"

#include <QWidget>

// The chart of a turnover or ranking window, drawn as the print draws it.
class GraficoWidget final : public QWidget
{
    Q_OBJECT

public:
    explicit GraficoWidget(QWidget *parent = nullptr);

    const DatiGrafico &dati() const { return m_dati; }
    void imposta(const DatiGrafico &d);
    void impostaTipo(int tipo);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    DatiGrafico m_dati;
};
