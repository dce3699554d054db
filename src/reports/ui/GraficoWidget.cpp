/*
 * Stores a copy of the chart data and redraws it through GraficiFatturato at every paint; the
 * setters just store and request a repaint.
 */
#include "reports/ui/GraficoWidget.h"

#include <QPainter>

GraficoWidget::GraficoWidget(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(400, 250);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void GraficoWidget::imposta(const DatiGrafico &d)
{
    m_dati = d;
    update();
}

void GraficoWidget::impostaTipo(int tipo)
{
    m_dati.tipo = tipo;
    update();
}

void GraficoWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Leaves a margin of 6 pixels on each side.
    GraficiFatturato::disegna(p, QRectF(rect()).adjusted(6, 6, -6, -6), m_dati);
}
