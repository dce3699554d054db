// A report layout run on 10,000 rows (about 100 pages) and written to PDF, in pages per second:
// the layout's page breaks, groups and sums, the drawing and the PDF writer.
#include "AziendaBench.h"

#include "printing/LayoutReport.h"
#include "printing/ReportStampa.h"
#include "printing/RendererStampa.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Measures a whole print run, from rows in memory to a PDF on disk. righe() makes the data and
// layout() describes the page, both once and outside the timed loop. Each iteration then draws
// them into a new clsVelograf and writes its document to the same file. Layout and data meet only
// through the column names, which must be spelled alike in both.
constexpr int Righe = 10000;

// The column name serves both as the binding to the data and, after txt, as the control's name. It
// is read as Latin-1, so plain ASCII names are the simple choice.
ControlloReport campo(const char *colonna, double x, double larghezza, int allineamento = 0, const char *formato = "")
{
    ControlloReport c;
    c.nome = QStringLiteral("txt") + QString::fromLatin1(colonna);
    c.campo = QString::fromLatin1(colonna);
    c.x = x;
    c.larghezza = larghezza;
    c.altezza = 2.7;
    c.dimensione = 6;
    c.allineamento = allineamento;
    c.formato = QString::fromLatin1(formato);
    return c;
}

LayoutReport layout()
{
    LayoutReport l;
    SezioneReport testata;
    testata.tipo = SezioneReport::Tipo::IntestazionePagina;
    testata.nome = QStringLiteral("IntestazionePagina");
    testata.altezza = 7;
    ControlloReport titolo;
    titolo.tipo = ControlloReport::Tipo::Etichetta;
    titolo.testo = QStringLiteral("ELENCO MOVIMENTI");
    titolo.larghezza = 120;
    titolo.altezza = 6;
    titolo.dimensione = 12;
    titolo.grassetto = true;
    testata.controlli << titolo;
    ControlloReport pagina;
    pagina.speciale = QStringLiteral("pagina");
    pagina.testo = QStringLiteral("Pagina ");
    pagina.x = 150;
    pagina.larghezza = 40;
    pagina.altezza = 5;
    pagina.allineamento = 1;
    testata.controlli << pagina;
    SezioneReport corpo;
    corpo.tipo = SezioneReport::Tipo::Corpo;
    corpo.nome = QStringLiteral("Corpo");
    // The row height drives the page count: 10,000 rows of 2.7 take 27,000 units, about 270 on
    // each of some 100 pages.
    corpo.altezza = 2.7;
    // The fields leave gaps and end at 155 + 35 = 190, the same right edge as the page number.
    corpo.controlli << campo("Codice", 0, 20) << campo("Descrizione", 22, 100)
                    << campo("Quantita", 125, 25, 1, "#,##0.000") << campo("Importo", 155, 35, 1, "#,##0.00");
    SezioneReport piede;
    piede.tipo = SezioneReport::Tipo::PiedeReport;
    piede.nome = QStringLiteral("PiedeReport");
    piede.altezza = 5;
    // Same position and format as the body's Importo, so the sum stands under its column.
    ControlloReport totale = campo("Importo", 155, 35, 1, "#,##0.00");
    totale.funzione = ControlloReport::Funzione::Somma;
    piede.controlli << totale;
    l.sezioni << testata << corpo << piede;
    return l;
}

RigheReport righe()
{
    RigheReport r;
    r.colonne = {QStringLiteral("Codice"),
                 QStringLiteral("Descrizione"),
                 QStringLiteral("Quantita"),
                 QStringLiteral("Importo")};
    // Row 100 is ART000100 with quantity 100 % 13 + 0.5 = 9.5 and amount 100 % 97 * 3.25 = 9.75.
    // The amounts add up to 1,558,713.00.
    for (int i = 0; i < Righe; ++i)
        r.righe << QVariantList{QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0')),
                                QStringLiteral("Articolo di prova numero %1").arg(i),
                                double(i % 13) + 0.5,
                                double(i % 97) * 3.25};
    return r;
}

void BM_ReportInPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    // Set before the first printing object is made, so that the program's home is the temporary
    // folder.
    qputenv("CORVELLA_HOME", dir.path().toUtf8());
    const LayoutReport l = layout();
    const RigheReport r = righe();
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    int pagine = 0;
    for (auto _ : state) {
        // A new object each time keeps the pages of one iteration out of the next.
        clsVelograf v;
        v.StartDoc();
        ReportStampa::disegna(v, l, r);
        if (!RendererStampa::scriviPdf(v.OggettoPrinter.documento(), pdf)) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("PDF non scritto");
            break;
        }
        pagine = v.Pages();
    }
    state.counters["pagine"] = pagine;
    // The pages of one iteration are multiplied by the iterations and divided by the time: 100
    // pages, 10 times in 5 seconds, give 200.
    state.counters["pagine/s"] = benchmark::Counter(pagine, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReportInPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QGuiApplication, which picks its platform when constructed. Offscreen lets
    // the benchmark run without a display, and a platform already chosen is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return eseguiBenchmark(argc, argv, [] {});
}
