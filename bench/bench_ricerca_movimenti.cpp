// The first page of the movement lookup on a ledger of 1,000,000 rows (100,000 movements of ten
// rows over 2,000 items), unfiltered and by item, as the lookup reads it, beside the raw time of
// the same page statement prepared by hand. SQLite always; PostgreSQL when CORVELLA_TEST_PG
// names a server.
#include "AziendaBench.h"

#include "core/db/DatabaseAzienda.h"
#include "lookup/ArchivioRicerca.h"
#include "lookup/ModelloRicerca.h"
#include "lookup/Ricerche.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// With 2,000 items and a step of 7 that shares no factor with 2,000, the million rows spread
// evenly: an item gets 1,000,000 / 2,000 = 500 rows. Changing the count to a multiple of 7 would
// leave most items without rows.
constexpr int Articoli = 2000;
constexpr int RighePerMovimento = 10;
constexpr int RigheLedger = 1000000;
// Must lie between 1 and Articoli, or the filtered page would be empty. Item 777 falls on i = 968,
// since 968 * 7 = 6,776 and 6,776 % 2,000 = 776, and again every 2,000 rows.
constexpr int ArticoloCercato = 777;

// One slot per engine, indexed by the integer value of MotoreDb, which must therefore be 0 or 1.
// Both benchmarks share the slots, so the slow fill is done once per engine.
std::unique_ptr<AziendaBench> g_aziende[2];

// The ledger row i: movement i / 10 + 1, row i % 10, the items in turn, one day per thousand.
QVariantList rigaLedger(int i)
{
    // Integer division groups the rows in tens: i = 23 gives movement 3, row 3.
    const int movimento = i / RighePerMovimento + 1;
    const int articolo = 1 + (i * 7) % Articoli;
    // A thousand rows are a hundred movements on the same day, so i from 0 to 999,999 runs over
    // 1,000 days, from 2020-01-01 to 2022-09-26.
    const QDate data = QDate(2020, 1, 1).addDays(i / 1000);
    const double quantita = 1 + i % 5;
    const double prezzo = 1.25 + i % 97;
    // The values are matched to columns by position alone, so their order must follow the column
    // list given to riempi in prepara. For i = 23 the quantity is 4, the price 24.25 and the
    // amount 97.
    return {movimento,
            i % RighePerMovimento,
            QStringLiteral("M"),
            data,
            movimento,
            QString(),
            data,
            QStringLiteral("001"),
            QStringLiteral("Vendita"),
            QStringLiteral("000001"),
            QStringLiteral("C"),
            QStringLiteral("000012"),
            codiceArticoloBench(articolo),
            QStringLiteral("Articolo %1").arg(articolo),
            QStringLiteral("PZ"),
            quantita,
            prezzo,
            QStringLiteral("022"),
            quantita * prezzo};
}

// Gives the engine's company, building it on the first call, or null when it cannot be had. The
// slot is taken before the build starts, so a failed build stays there unready and later calls
// give null without trying again.
AziendaBench *prepara(MotoreDb motore)
{
    auto &a = g_aziende[int(motore)];
    if (a)
        return a->pronta ? a.get() : nullptr;
    a = std::make_unique<AziendaBench>();
    if (!a->crea(motore, QStringLiteral("corvella_bench_ricerca_movimenti")))
        return nullptr;
    QElapsedTimer t;
    t.start();
    // The items are made before the ledger that refers to them, and the && leaves the ledger
    // unfilled if they fail.
    const bool ok = preparaAziendaDocumenti(*a->db, Articoli)
                    && riempi(*a->db,
                              QStringLiteral("Movimenti Magazzino"),
                              {QStringLiteral("Numero Movimento"),
                               QStringLiteral("Numero Riga"),
                               QStringLiteral("Tipo documento"),
                               QStringLiteral("Data Registrazione"),
                               QStringLiteral("Numero"),
                               QStringLiteral("Serie"),
                               QStringLiteral("Data Documento"),
                               QStringLiteral("Causale Magazzino"),
                               QStringLiteral("Descrizione Causale"),
                               QStringLiteral("Deposito"),
                               QStringLiteral("Tipo cli/for"),
                               QStringLiteral("Codice Cliente"),
                               QStringLiteral("Codice Articolo"),
                               QStringLiteral("Descrizione Articolo"),
                               QStringLiteral("Unita Misura"),
                               QStringLiteral("Quantità"),
                               QStringLiteral("Prezzo Unitario"),
                               QStringLiteral("Codice IVA"),
                               QStringLiteral("IMPORTO")},
                              RigheLedger,
                              rigaLedger,
                              0);
    if (!ok)
        return nullptr;
    // Done once all rows are in and before the time is printed, so the seconds shown cover the
    // items, the ledger and this step.
    a->analizza();
    std::fprintf(stderr, "ledger of %d rows made in %.1f s\n", RigheLedger, t.elapsed() / 1000.0);
    // Set last: the check at the top hands out a company on a later call only when the whole build
    // got this far.
    a->pronta = true;
    return a.get();
}

FiltriMovimenti filtri(int perArticolo)
{
    // Fields not set here keep their defaults, so 0 leaves the filter as constructed and any other
    // value narrows it to one item.
    FiltriMovimenti f;
    if (perArticolo)
        f.CodiceArticolo = codiceArticoloBench(ArticoloCercato);
    return f;
}

// The first page as the lookup reads it (its model on its own connection). Args: the engine, by
// item (0 unfiltered, 1 one item).
void BM_PrimaPaginaMovimenti(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    // The connection is opened once, ahead of the loop, so its cost stays out of the measured
    // time.
    ArchivioRicerca archivio;
    if (!archivio.apri(a->parametri))
        return state.SkipWithError("the lookup's connection did not open");
    const IstruzioneRicerca istr = Ricerche::movimenti(filtri(int(state.range(1)))).istruzione;
    int righe = 0;
    for (auto _ : state) {
        // A fresh model in each iteration makes the first page be read anew; building and
        // destroying the model are part of the time.
        ModelloRicerca m(archivio);
        if (!m.esegui(istr))
            return state.SkipWithError("the lookup failed");
        righe = m.rowCount();
    }
    state.counters["righe_prima_pagina"] = righe;
}

// The same page statement prepared once by hand and read to its end, values bound.
void BM_PrimaPaginaMovimentiGrezza(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const IstruzioneRicerca istr = Ricerche::movimenti(filtri(int(state.range(1)))).istruzione;
    // Built from the same filter as the lookup's statement and prepared outside the loop, so an
    // iteration pays only for binding, running and reading.
    auto q = preparaGrezza(db, istr.sqlPagina({}, &db.dialetto()));
    int righe = 0;
    for (auto _ : state) {
        // Binding is by position: the filter values first, then the page size and the start.
        // exec() resets the position, so the next iteration binds from the first placeholder
        // again.
        for (const QVariant &v : istr.valori())
            q->addBindValue(v);
        q->addBindValue(ModelloRicerca::PrimaPagina);
        q->addBindValue(0);
        if (!q->exec())
            return state.SkipWithError("the raw statement failed");
        righe = 0;
        while (q->next()) {
            benchmark::DoNotOptimize(q->value(0));
            ++righe;
        }
    }
    // Same counter name as in the lookup's benchmark, so the two results can be checked for having
    // read equally many rows.
    state.counters["righe_prima_pagina"] = righe;
}

void argomenti(benchmark::internal::Benchmark *b)
{
    // The product gives four runs: two engines, each unfiltered and by item. The benchmarks read
    // the second argument as range(1), so the order here matters.
    b->ArgNames({"motore", "per_articolo"})
        ->ArgsProduct({{int(MotoreDb::Sqlite), int(MotoreDb::Postgres)}, {0, 1}})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
}

BENCHMARK(BM_PrimaPaginaMovimenti)->Apply(argomenti);
BENCHMARK(BM_PrimaPaginaMovimentiGrezza)->Apply(argomenti);

} // namespace

int main(int argc, char **argv)
{
    return eseguiBenchmark(argc, argv, [] { lasciaAziende(g_aziende); });
}
