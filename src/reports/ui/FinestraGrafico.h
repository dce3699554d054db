#pragma once

#include "controls/ui/FinestraStampa.h"
#include "reports/GraficiFatturato.h"

class GraficoWidget;
class QCheckBox;
class QComboBox;

// The turnover and ranking windows: year, chart kind and the three choices, the chart, and the
// tools "mnuElabora" (draw), "mnuStampa" (print) and "mnuEsci". Enter draws, Esc closes.
class FinestraGrafico : public FinestraStampa
{
    Q_OBJECT

public:
    virtual bool Elabora() = 0;
    // Prints the chart drawn.
    bool Stampa() override;
    GraficoWidget *grafico() const { return m_grafico; }

protected:
    explicit FinestraGrafico(QWidget *parent = nullptr);
    // After the form is set up: finds the shared controls by name and fills the lists.
    void preparaGrafico(GraficoWidget *grafico);
    // The twelve months at zero, before the first drawing.
    void graficoMensileVuoto();
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

    virtual GraficiFatturato::PaginaGrafico pagina() const = 0;
    PeriodoFatturato periodo() const;

    QComboBox *m_anno = nullptr;
    QComboBox *m_tipo = nullptr;
    QCheckBox *m_soloImponibile = nullptr;
    QCheckBox *m_indicaValori = nullptr;
    QCheckBox *m_escludi = nullptr;
    GraficoWidget *m_grafico = nullptr;
};
