/*
 * Draws the turnover of the whole company for a year as a monthly chart. The base class supplies
 * the period, the chart and its options; Elabora reloads the chart data and pagina gives the print
 * heading and size.
 */
#include "reports/frmFatturatoAzienda.h"
#include "ui_frmFatturatoAzienda.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "reports/ui/FatturatoMensile.h"
#include "reports/ui/GraficoWidget.h"

#include <QCheckBox>
#include <QComboBox>

frmFatturatoAzienda::frmFatturatoAzienda(QWidget *parent)
    : FinestraGrafico(parent)
    , ui(std::make_unique<Ui::frmFatturatoAzienda>())
{
    ui->setupUi(this);
    preparaGrafico(ui->gphFatturatoClienti);
    graficoMensileVuoto();
    statoDelCampo(ui->stbStato);
    setWindowTitle(QStringLiteral("Fatturato Azienda"));
}

frmFatturatoAzienda::~frmFatturatoAzienda() = default;

bool frmFatturatoAzienda::Elabora()
{
    // Works on a copy of the current data, handed back only after a successful load, so a failure
    // leaves the old chart in place.
    DatiGrafico g = m_grafico->dati();
    avvisi().cursoreAttesa(true);
    const bool ok = CaricaGraficoMensile(Sessione::corrente().database(),
                                         periodo(),
                                         m_indicaValori->isChecked(),
                                         false,
                                         g);
    avvisi().cursoreAttesa(false);
    if (ok)
        m_grafico->imposta(g);
    return ok;
}

GraficiFatturato::PaginaGrafico frmFatturatoAzienda::pagina() const
{
    GraficiFatturato::PaginaGrafico p;
    p.titolo = QStringLiteral("FATTURATO AZIENDA");
    // With 2020 chosen the subtitle reads "ANNO: 2020".
    p.sottotitolo = QStringLiteral("ANNO: ") + m_anno->currentText();
    p.puntiSottotitolo = 20;
    p.larghezza = 180;
    p.altezza = 120;
    return p;
}
