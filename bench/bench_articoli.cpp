// The item window on a company of 200,000 items, each with prices in two lists and a barcode:
// opening the window and loading one item with its prices and codes (goal: under 50 ms), and
// resolving a barcode typed in an item-code field (goal: under 5 ms). SQLite always;
// PostgreSQL when CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"

#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Sessione.h"
#include "items/frmAnagraficaArticoli.h"
#include "items/ui/RegistrazioneFinestre.h"

#include <QApplication>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTableWidget>

#include <memory>

namespace {

// Times two paths over the same large company: a full item window load, and a lone field whose
// barcode is turned into an item code. Both benchmarks get their data from prepara, which builds
// or reuses the company of the requested engine and keeps the global Sessione open on it from one
// benchmark to the next. Item codes and barcodes are computed from a plain item number, so a
// sampled number is enough to produce the input and check the answer. motori gives both benchmarks
// the same engines and iteration count.
constexpr int Articoli = 200000;
// Serves as both the number of samples and the number of iterations, so a run goes through the
// sample list exactly once.
constexpr int Campioni = 200;

QString codiceArticolo(int i)
{
    // Seven padded digits after the prefix: item 42 is "ART0000042".
    return QStringLiteral("ART%1").arg(i, 7, 10, QLatin1Char('0'));
}
QString barcode(int i)
{
    // Eleven padded digits after "80" make thirteen characters: item 42 has "8000000000042".
    return QStringLiteral("80%1").arg(i, 11, 10, QLatin1Char('0'));
}

struct Azienda : AziendaBench
{
    // Item numbers rather than codes, because the barcode benchmark derives both the barcode and
    // the expected item code from one number.
    QList<int> campioni;
};

// One slot per engine, indexed by int(motore), so the MotoreDb values used here must stay 0 and 1.
std::unique_ptr<Azienda> g_aziende[2];
// The engine the session is open on; it means nothing until g_sessioneAperta is true.
MotoreDb g_aperta = MotoreDb::Sqlite;
bool g_sessioneAperta = false;

// Returns the company of the engine with the session open on it, or nullptr if building or opening
// failed; the benchmarks then return without measuring.
Azienda *prepara(MotoreDb motore)
{
    Azienda *azienda
        = aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_art"), [](Azienda &a) {
              DatabaseAzienda &db = *a.db;
              // The two price lists go in first, as the price rows below refer to 01 and 02. The
              // && chain stops at the first step that fails.
              const bool ok = db.esegui(QStringLiteral(
                                  "INSERT INTO \"Anagrafica Listini\" (\"Numero Listino\", \"Descrizione Listino\") "
                                  "VALUES ('01', 'Ingrosso'), ('02', 'Dettaglio')"))
                              && riempi(db,
                                        QStringLiteral("Anagrafica Articoli"),
                                        {QStringLiteral("Codice Articolo"),
                                         QStringLiteral("Descrizione Articolo"),
                                         QStringLiteral("Unità di Misura"),
                                         QStringLiteral("Codice IVA"),
                                         QStringLiteral("Codice Gruppo"),
                                         QStringLiteral("Codice Fornitore 1")},
                                        Articoli,
                                        [](int i) -> QVariantList {
                                            // Values must follow the order of the column list
                                            // above; the same holds for the two tables below.
                                            return {codiceArticolo(i),
                                                    QStringLiteral("Articolo di prova numero %1").arg(i),
                                                    QStringLiteral("NR"),
                                                    QStringLiteral("022"),
                                                    QStringLiteral("01"),
                                                    QStringLiteral("000001")};
                                        })
                              && riempi(db,
                                        QStringLiteral("Prezzi Di Listino"),
                                        {QStringLiteral("Codice Articolo"),
                                         QStringLiteral("Numero Listino"),
                                         QStringLiteral("prezzo"),
                                         QStringLiteral("Sconto 1")},
                                        Articoli * 2,
                                        [](int i) -> QVariantList {
                                            // Consecutive rows pair up on one item: i = 1 and 2
                                            // both give item 1, in lists 01 and 02, and i = 3 and
                                            // 4 give item 2. Prices run from 1.5 to 500.5.
                                            return {codiceArticolo((i + 1) / 2),
                                                    i % 2 ? QStringLiteral("01") : QStringLiteral("02"),
                                                    1.5 + i % 500,
                                                    5.0};
                                        })
                              && riempi(db,
                                        QStringLiteral("Codici Aggiuntivi"),
                                        {QStringLiteral("Codice Articolo"),
                                         QStringLiteral("Numero rigo"),
                                         QStringLiteral("Tipo Codice"),
                                         QStringLiteral("Codice Aggiuntivo")},
                                        Articoli,
                                        [](int i) -> QVariantList {
                                            // One additional code per item, built from the same
                                            // number as its item code, so barcode(n) must resolve
                                            // to codiceArticolo(n).
                                            return {codiceArticolo(i), 0, 5, barcode(i)};
                                        });
              if (!ok)
                  return false;
              // A fixed seed gives the same items on every run, which keeps timings comparable.
              // bounded(200000) starts at 0, hence the 1 added to reach items 1 to 200000; repeats
              // are possible.
              QRandomGenerator caso(20261214);
              for (int i = 0; i < Campioni; ++i)
                  a.campioni << 1 + int(caso.bounded(Articoli));
              return true;
          });
    if (!azienda)
        return nullptr;
    // The windows work on the session's database.
    Sessione &s = Sessione::corrente();
    // Reopens only on the first call or when the engine changes, so consecutive benchmarks on one
    // engine share the open connection.
    if (!g_sessioneAperta || g_aperta != motore) {
        s.database().chiudi();
        if (!s.database().apri(azienda->parametri))
            return nullptr;
        s.IdPostazione = QStringLiteral("BENCH");
        g_aperta = motore;
        g_sessioneAperta = true;
    }
    return azienda;
}

// Opens the item window, types a code and moves to the description: the item is read,
// stamped, its prices and languages loaded; then the window is closed.
void BM_ApriFinestraECaricaArticolo(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    int i = 0;
    int righePrezzi = 0;
    for (auto _ : state) {
        auto *w = new frmAnagraficaArticoli;
        w->show();
        // Offscreen, a shown window is not active by itself: the focus moves only in an active one.
        QApplication::setActiveWindow(w);
        auto *codice = w->findChild<QLineEdit *>(QStringLiteral("txtCodiceArticolo"));
        auto *descrizione = w->findChild<QLineEdit *>(QStringLiteral("txtDescrizioneArticolo"));
        // The code field needs the focus first, so that moving to the description counts as
        // leaving it.
        codice->setFocus();
        codice->setText(codiceArticolo(a->campioni.at(i++ % Campioni)));
        w->campi().spostaFocus(descrizione);
        // Read with no event processing in between, so the prices must already be in the grid when
        // spostaFocus returns.
        righePrezzi += w->findChild<QTableWidget *>(QStringLiteral("vsPrezzi"))->rowCount();
        if (descrizione->text().isEmpty())
            state.SkipWithError("the item was not loaded");
        w->azzeraVariato();
        // Timing is not paused here, so destroying the window is part of the measure.
        delete w;
    }
    // Each item has one price in each of two lists, so 200 iterations must add up to 400 rows.
    if (righePrezzi != 2 * int(state.iterations()))
        state.SkipWithError("prices missing");
}

// A barcode typed in an item-code field becomes its item when the field is left.
void BM_BarcodeInCampoCodice(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    // The field is never shown or focused; the conversion is called directly, which leaves window
    // and focus costs out of the figure.
    QLineEdit campo;
    int i = 0;
    for (auto _ : state) {
        const int n = a->campioni.at(i++ % Campioni);
        campo.setText(barcode(n));
        ConvertiBarcodeCampo(&campo);
        // The conversion replaces the field's text in place, so the barcode of item 42 must now
        // read "ART0000042".
        if (campo.text() != codiceArticolo(n))
            state.SkipWithError("the barcode did not give its item");
    }
}

// Wall-clock time is used so that waiting on a database server is counted too.
void motori(benchmark::internal::Benchmark *b)
{
    b->ArgName("motore")
        ->Arg(int(MotoreDb::Sqlite))
        ->Arg(int(MotoreDb::Postgres))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(Campioni)
        ->UseRealTime();
}

} // namespace

BENCHMARK(BM_ApriFinestraECaricaArticolo)->Apply(motori);
BENCHMARK(BM_BarcodeInCampoCodice)->Apply(motori);

int main(int argc, char **argv)
{
    // Set before QApplication is constructed, since the platform is chosen there; a platform given
    // by the user wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Comes before the benchmarks, so registration is not part of any timing.
    RegistraFinestreItems();
    return eseguiBenchmark(argc, argv, [] { lasciaAziende(g_aziende); });
}
