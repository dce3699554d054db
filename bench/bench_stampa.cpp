// Drawing and writing a 100-page document: the print object's layout work, the PDF writer and
// the compaction, in pages per second.
#include "AziendaBench.h"

#include "printing/FileStampa.h"
#include "printing/RendererStampa.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Draws the same fixed page 100 times through the print object and times it, alone or together
// with writing the PDF. Both benchmarks build the logo once outside the timed loop, then in each
// iteration hand it to the shared drawing routine with a new print object. The second benchmark
// passes the drawn document on to a file. No database is opened; the Qt application made in main
// has to exist before the drawing starts.
constexpr int Pagine = 100;

QImage logo()
{
    QImage img(240, 120, QImage::Format_RGB32);
    img.fill(QColor(20, 70, 140));
    QPainter p(&img);
    p.fillRect(20, 20, 80, 80, QColor(240, 180, 30));
    return img;
}

// An invoice-like page: logo, heading, address box, a table of 30 rows, totals.
void disegna(clsVelograf &v, const QImage &figura)
{
    v.StartDoc();
    v.setScaleMode(6);
    for (int p = 1; p <= Pagine; ++p) {
        // Called for pages 2 to 100 only: 99 breaks give the 100 pages that the PDF benchmark
        // checks for.
        if (p > 1)
            v.NewPage();
        v.PaintPicture(figura, 15, 12, 36, 18);
        v.setFontName(QStringLiteral("Arial"));
        v.setFontSize(15);
        v.setFontBold(true);
        v.setCurrentX(58);
        v.setCurrentY(12);
        v.DrawText(QStringLiteral("Ditta Esempio Srl"));
        v.setFontBold(false);
        v.setFontSize(9);
        v.setCurrentX(58);
        v.setCurrentY(19);
        v.DrawText(QStringLiteral("Via Roma 1 - 40100 Bologna (BO)\nP.IVA 01234567890"));
        v.DrawLine(15, 55, 195, 85, qRgb(0, 0, 0), QStringLiteral("B"));
        v.setCurrentX(18);
        v.setCurrentY(57);
        v.DrawText(QStringLiteral("Rossi Mario & C. S.n.c.\nVia Garibaldi 12\n20100 Milano (MI)"));
        // Thirty rows of 5 run from 100 to 250, so the total's box below starts at 255 and ends at
        // 263.
        double y = 100;
        for (int r = 0; r < 30; ++r) {
            v.setCurrentX(17);
            v.setCurrentY(y);
            v.DrawText(QStringLiteral("ART%1").arg(r + 1000));
            v.setCurrentX(45);
            v.setCurrentY(y);
            v.DrawText(QStringLiteral("Articolo di prova numero %1 con una descrizione lunga").arg(r));
            // The alignment stays set on the object, so it is put back to 0 after the amount;
            // otherwise the total's box would inherit it.
            v.setTextBoxAlign(1);
            v.DrawTextBox(QStringLiteral("%1,00").arg((r % 7 + 1) * 12), 168, y, 25, 5, false);
            v.setTextBoxAlign(0);
            v.DrawLine(15, y + 5, 195, y + 5);
            y += 5;
        }
        v.DrawTextBox(QStringLiteral("Totale documento  1.234,50"), 110, y + 5, 83, 8, true);
    }
}

void BM_DisegnaCentoPagine(benchmark::State &state)
{
    QTemporaryDir dir;
    // Set before any print object is built. The variable outlives this folder, so each benchmark
    // sets its own.
    qputenv("CORVELLA_HOME", dir.path().toUtf8());
    const QImage figura = logo();
    for (auto _ : state) {
        clsVelograf v;
        disegna(v, figura);
        benchmark::DoNotOptimize(v.Pages());
    }
    // The library multiplies the 100 pages by the iterations and divides by CPU time: 5 iterations
    // in 2 seconds give 250.
    state.counters["pagine/s"] = benchmark::Counter(Pagine, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DisegnaCentoPagine)->Unit(benchmark::kMillisecond);

// The whole road of a PDF print: drawing, writing and (argument 1) compacting with qpdf.
void BM_DisegnaEScriviPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    qputenv("CORVELLA_HOME", dir.path().toUtf8());
    const QImage figura = logo();
    const QString pdf = dir.filePath(QStringLiteral("cento.pdf"));
    const bool compatta = state.range(0) != 0;
    for (auto _ : state) {
        clsVelograf v;
        disegna(v, figura);
        const bool ok = compatta ? v.ConvertDocumentoToPDF(pdf)
                                 : RendererStampa::scriviPdf(v.OggettoPrinter.documento(), pdf);
        if (!ok || v.Pages() != Pagine) {
            // A range-for loop over the state does not stop by itself after an error, hence the
            // break.
            state.SkipWithError("PDF non scritto");
            break;
        }
    }
    state.counters["pagine/s"] = benchmark::Counter(Pagine, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DisegnaEScriviPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must precede the application object, which picks its platform plugin when constructed; a
    // value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return eseguiBenchmark(argc, argv, [] {});
}
