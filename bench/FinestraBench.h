#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

// A window measured as the user sees it: shown at 1366x768 and active, `apri()` run `giri`
// times a run, each followed by the window's painting, all timed. After each, `mostrata()`
// tells whether the window shows what it opened whole; when it does not, the run is skipped
// with `errore` and the result is negative. The mean milliseconds of an opening.
template<class W, class Apri, class Mostrata>
double misuraFinestra(benchmark::State &state, W &w, int giri, Apri apri, Mostrata mostrata, const char *errore)
{
    w.resize(1366, 768);
    w.show();
    // Offscreen, a shown window is not active by itself.
    QApplication::setActiveWindow(&w);
    QCoreApplication::processEvents();
    double ms = 0;
    for (auto _ : state) {
        for (int g = 0; g < giri; ++g) {
            QElapsedTimer t;
            t.start();
            apri();
            w.repaint();
            ms += t.nsecsElapsed() / 1e6;
            if (!mostrata()) {
                state.SkipWithError(errore);
                return -1;
            }
        }
    }
    w.setModificato(false);
    return ms / giri;
}
