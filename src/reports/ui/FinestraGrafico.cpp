/*
 * Gives the chart windows their shared controls, tools and keys, leaving the drawing itself to
 * Elabora in the derived class. A derived window sets up its form, then calls preparaGrafico,
 * which fills the pointers the other methods rely on. Elabora can read the choices through
 * periodo; the chart widget holds the resulting data, which Stampa prints.
 */
#include "reports/ui/FinestraGrafico.h"

#include "controls/ui/GestoreCampi.h"
#include "core/BarraStato.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "reports/ui/GraficoWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QToolBar>

FinestraGrafico::FinestraGrafico(QWidget *parent)
    : FinestraStampa(parent)
{}

void FinestraGrafico::preparaGrafico(GraficoWidget *grafico)
{
    m_grafico = grafico;
    preparaStampa(false);
    // Grows a small form to at least 780 by 560 and leaves a larger one as it is.
    resize(std::max(width(), 780), std::max(height(), 560));
    QAction *elabora = aggiungiStrumento(m_barra,
                                         "mnuElabora",
                                         QStringLiteral("Elabo&ra"),
                                         "view-refresh",
                                         QStyle::SP_BrowserReload);
    // Placed before the print tool, so drawing comes first in the bar.
    m_barra->insertAction(strumentoPerNome(m_barra, QStringLiteral("mnuStampa")), elabora);
    // Using a tool need not take the focus from a field, so the active field is validated here
    // before its value is used.
    connect(elabora, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            (void) Elabora();
    });
    ImpostaScorciatoieMenu(m_barra);

    // Found by object name and used below without a null test: a derived form must contain these
    // five controls under exactly these names.
    m_anno = findChild<QComboBox *>(QStringLiteral("cmbAnno"));
    m_tipo = findChild<QComboBox *>(QStringLiteral("cmbGrafico"));
    m_soloImponibile = findChild<QCheckBox *>(QStringLiteral("chkSoloImponibile"));
    m_indicaValori = findChild<QCheckBox *>(QStringLiteral("chkIndicaValori"));
    m_escludi = findChild<QCheckBox *>(QStringLiteral("chkEscludiAutofatture"));
    using A = GestoreCampi::Aspetto;
    for (QWidget *w : {static_cast<QWidget *>(m_anno),
                       static_cast<QWidget *>(m_tipo),
                       static_cast<QWidget *>(m_soloImponibile),
                       static_cast<QWidget *>(m_indicaValori),
                       static_cast<QWidget *>(m_escludi)})
        m_campi->aggiungi(w, A::Proprio);
    m_anno->addItems(GraficiFatturato::anni());
    const int corrente = m_anno->findText(QString::number(QDate::currentDate().year()));
    // findText gives -1 when the current year is not listed; max turns that into the first entry.
    m_anno->setCurrentIndex(std::max(0, corrente));
    m_anno->setToolTip(QStringLiteral("Scegliere l'anno"));
    m_tipo->addItems(GraficiFatturato::tipi());
    m_tipo->setToolTip(QStringLiteral("Scegliere il tipo di grafico"));
    // List positions start at 0 and chart kinds at 1. Connected before the next selection, so that
    // choosing position 3 also sets kind 4 on the chart.
    connect(m_tipo, &QComboBox::currentIndexChanged, this, [this](int i) { m_grafico->impostaTipo(i + 1); });
    m_tipo->setCurrentIndex(3);
    connect(m_soloImponibile, &QCheckBox::toggled, this, [this](bool solo) {
        m_soloImponibile->setText(solo ? QStringLiteral("Valori &IVA esclusa") : QStringLiteral("Valori &IVA inclusa"));
    });
}

void FinestraGrafico::graficoMensileVuoto()
{
    DatiGrafico g;
    g.valori = QList<double>(12, 0.0);
    g.testi = GraficiFatturato::nomiMesi();
    g.titoloX = QStringLiteral("Mese");
    g.titoloY = QStringLiteral("Fatturato");
    // The new data replaces the chart's whole, so the chosen kind is carried over.
    g.tipo = m_grafico->dati().tipo;
    m_grafico->imposta(g);
}

PeriodoFatturato FinestraGrafico::periodo() const
{
    PeriodoFatturato p;
    p.anno = m_anno->currentText().toInt();
    p.soloImponibile = m_soloImponibile->isChecked();
    p.escludiAutofatture = m_escludi->isChecked();
    return p;
}

// Prints the data last given to the chart, not the current fields: a year changed without drawing
// again does not affect the print.
bool FinestraGrafico::Stampa()
{
    return GraficiFatturato::stampa(m_grafico->dati(), pagina(), this);
}

void FinestraGrafico::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (m_campi->validaCampoAttivo())
            (void) Elabora();
        // Enter stops here even when validation fails, so the base class never sees it.
        return;
    }
    FinestraStampa::keyPressEvent(e);
}

void FinestraGrafico::closeEvent(QCloseEvent *e)
{
    MessaggioBarraStato(QStringLiteral(" Pronto"));
    FinestraStampa::closeEvent(e);
}
