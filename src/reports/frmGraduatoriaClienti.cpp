/*
 * Draws a chart of the twenty customers with the highest turnover in a year or one month of it.
 * Elabora has GraduatoriaClienti work out the ranking for this workstation, then reads its first
 * entries back and turns them into bars and labels. The chart is kept at twenty bars, with zeros
 * where customers run out.
 */
#include "reports/frmGraduatoriaClienti.h"
#include "ui_frmGraduatoriaClienti.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "reports/ui/GraficoWidget.h"

#include <QCheckBox>
#include <QComboBox>

frmGraduatoriaClienti::frmGraduatoriaClienti(QWidget *parent)
    : FinestraGrafico(parent)
    , ui(std::make_unique<Ui::frmGraduatoriaClienti>())
{
    ui->setupUi(this);
    preparaGrafico(ui->gphGraduatoriaClienti);
    ui->cmbMese->addItem(QStringLiteral("Tutti"));
    ui->cmbMese->addItems(GraficiFatturato::nomiMesi());
    m_campi->aggiungi(ui->cmbMese, GestoreCampi::Aspetto::Proprio);
    DatiGrafico g = m_grafico->dati();
    g.titoloX = QStringLiteral("Cliente");
    g.titoloY = QStringLiteral("Fatturato");
    for (int i = 0; i < 20; ++i) {
        g.valori << 0;
        g.testi << QString();
    }
    m_grafico->imposta(g);
    statoDelCampo(ui->stbStato);
    setWindowTitle(QStringLiteral("Graduatoria Clienti"));
}

frmGraduatoriaClienti::~frmGraduatoriaClienti() = default;

bool frmGraduatoriaClienti::Elabora()
{
    PeriodoFatturato p = periodo();
    // Index 0 is "Tutti" and the first month is 1, so the index serves as the month number and 0
    // means the whole year.
    p.mese = ui->cmbMese->currentIndex();
    DatabaseAzienda &db = Sessione::corrente().database();
    const QString postazione = Sessione::corrente().IdPostazione;
    GraduatoriaClienti graduatoria(db);
    bool trovati = false;
    avvisi().cursoreAttesa(true);
    const bool ok = graduatoria.elabora(postazione, p, trovati);
    avvisi().cursoreAttesa(false);
    if (!ok) {
        erroreNonGestito(db.ultimoErrore(), windowTitle());
        return false;
    }
    DatiGrafico g = m_grafico->dati();
    // A period without documents keeps the chart drawn before.
    if (trovati) {
        // prime takes the same workstation ID as elabora and must follow it.
        const QList<GraduatoriaClienti::Voce> voci = graduatoria.prime(postazione, 20);
        g.valori.clear();
        g.testi.clear();
        g.code.clear();
        // The first entry sets the maximum of the chart, which needs the list to come highest
        // first; an empty list gives 0.
        g.massimo = voci.isEmpty() ? 0 : voci.first().fatturato.toDouble();
        for (const GraduatoriaClienti::Voce &v : voci) {
            g.valori << v.fatturato.toDouble();
            const QString coda = m_indicaValori->isChecked() ? QStringLiteral(" - ") + FormattaImporto(v.fatturato)
                                                             : QString();
            g.testi << v.nome.trimmed() + coda;
            g.code << coda;
        }
        // Seven customers leave thirteen zero bars with blank labels to add.
        while (g.valori.size() < 20) {
            g.valori << 0;
            g.testi << QString();
        }
    }
    // Runs also when nothing was found: the old bars stay, the axis title is renewed and the
    // result is true.
    g.titoloY = QStringLiteral("Fatturato in ") + Sessione::corrente().azienda.DescrizioneValutaConto;
    m_grafico->imposta(g);
    return true;
}

GraficiFatturato::PaginaGrafico frmGraduatoriaClienti::pagina() const
{
    GraficiFatturato::PaginaGrafico p;
    p.titolo = QStringLiteral("GRADUATORIA CLIENTI");
    p.sottotitolo = QStringLiteral("ANNO: ") + m_anno->currentText() + QStringLiteral("   MESE: ")
                    + ui->cmbMese->currentText();
    p.puntiSottotitolo = 15;
    p.larghezza = 240;
    p.altezza = 150;
    p.orizzontale = true;
    return p;
}
