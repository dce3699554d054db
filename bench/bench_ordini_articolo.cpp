// The order book by item over a stock ledger of 1,000,000 rows holding 100,000 open supplier-order
// and commitment rows: the workstation's rows cleared and filled with their running availability,
// then read as the print reads them; printed beside the raw time of reading the same rows by hand
// (the join of headers, rows, items and progressives, in the book's order) on the same engine.
// SQLite always; PostgreSQL when CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"

#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "documents/OrdiniPerArticolo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Compares OrdiniPerArticolo with a hand-written join over one generated ledger. testata and riga
// compute headers and rows from the row index alone, and must agree on movement number, document
// number and customer code, because the joins rest on them. riempiAzienda writes both through
// riempi, and the two benchmarks then read the same company. Times go to g_misure and the count of
// rows to g_righe, from which stampaRapporti prints one line for an engine that has both times.
constexpr int Articoli = 1000;
constexpr int RigheLedger = 1000000;
constexpr int RigheOrdini = 100000; // the first ledger rows: 10,000 documents of 10 rows
// Ten rows per document is also written out as the 10 in riga's divisions and remainders; changing
// it here alone would part the rows from their headers.
constexpr int Documenti = RigheOrdini / 10;
constexpr int Giri = 3;

std::unique_ptr<AziendaBench> g_aziende[2];
MisureBench g_misure;
// Rows returned by the book's print query, by engine; used in the report, not in the timing.
int g_righe[2] = {0, 0};

// Documents 0..4999 are supplier orders, 5000..9999 commitments; movement number = document + 1.
QVariantList testata(int i)
{
    // i counts from 1. For i = 5001 documento is 5000: a commitment numbered 5000 % 5000 + 1 = 1,
    // dated 21 January 2026, for customer 000012, with movement number 5001. The document number
    // starts again for the second kind, while the movement number runs on and stays unique across
    // both.
    const int documento = i - 1;
    const bool ordine = documento < Documenti / 2;
    return {ordine ? QStringLiteral("ORDINE") : QStringLiteral("IMPEGNO"),
            documento % (Documenti / 2) + 1,
            QString(QLatin1String("")),
            QDate(2026, 1, 1).addDays(documento % 60),
            ordine ? QStringLiteral("F") : QStringLiteral("C"),
            QStringLiteral("%1").arg(12 + documento % 50, 6, 10, QLatin1Char('0')),
            documento + 1};
}

QVariantList riga(int i)
{
    // 7 and 1000 share no factor, so any 1000 consecutive rows touch all 1000 items once. Each
    // item thus gets 100 order rows and 900 plain ones, and the ten rows of a document name ten
    // different items.
    const QString articolo = codiceArticoloBench(1 + (i * 7) % Articoli);
    if (i <= RigheOrdini) {
        // Integer division groups the rows by ten: i = 1 to 10 give documento 0, i = 11 gives 1.
        // Movement number, document number and customer code below repeat testata's formulas for
        // that documento. With quantity 10 and 4 or 0 fulfilled, 6 or 10 remain, so all these rows
        // are open.
        const int documento = (i - 1) / 10;
        const bool ordine = documento < Documenti / 2;
        // One row in fifty has no fulfilment date; one in three is partly fulfilled.
        return {documento + 1,
                (i - 1) % 10,
                documento % (Documenti / 2) + 1,
                ordine ? QStringLiteral("O") : QStringLiteral("I"),
                QStringLiteral("000001"),
                articolo,
                10.0,
                i % 3 == 0 ? 4.0 : 0.0,
                i % 50 == 0 ? QVariant() : QVariant(QDate(2026, 2, 1).addDays(i % 365)),
                ordine ? QStringLiteral("F") : QStringLiteral("C"),
                QStringLiteral("%1").arg(12 + documento % 50, 6, 10, QLatin1Char('0')),
                QString(QLatin1String(""))};
    }
    // Plain movements carry on after the last document: i = 100001 gives n = 0, movement 10001,
    // row 0; i = 1000000 gives movement 100000, row 9. Their quantity less the fulfilled part is
    // 1, so the raw query's WHERE would let them through; they drop out because no order or
    // commitment header has their movement number.
    const int n = i - RigheOrdini - 1;
    return {Documenti + 1 + n / 10,
            n % 10,
            0,
            QStringLiteral("M"),
            QStringLiteral("000001"),
            articolo,
            1.0,
            0.0,
            QVariant(),
            QStringLiteral("C"),
            QStringLiteral("000012"),
            QString(QLatin1String(""))};
}

// Runs as one && chain, so the first step that fails stops the filling and returns false. The
// items must exist before the UPDATE, which sets the stock limits on whatever items it finds.
bool riempiAzienda(AziendaBench &a)
{
    DatabaseAzienda &db = *a.db;
    // Shared by both header tables; the order has to match the list returned by testata, as values
    // are paired with columns by position. The same holds for the ledger's columns and riga.
    const QStringList colonneTestata{QStringLiteral("Tipo documento"),
                                     QStringLiteral("Numero"),
                                     QStringLiteral("Serie"),
                                     QStringLiteral("Data"),
                                     QStringLiteral("Tipo cli/for"),
                                     QStringLiteral("Codice Cliente"),
                                     QStringLiteral("Numero Movimento")};
    return preparaAziendaDocumenti(db, Articoli)
           && eseguiSql(db,
                        QStringLiteral(
                            "UPDATE \"Anagrafica Articoli\" SET \"Scorta Minima\" = 10, \"Scorta Massima\" = 500"))
           && riempi(db,
                     QStringLiteral("Contabile Articoli"),
                     {QStringLiteral("Deposito"),
                      QStringLiteral("Codice Articolo"),
                      QStringLiteral("Lotto"),
                      QStringLiteral("Quantità Giacenza Iniziale"),
                      QStringLiteral("Quantità Carichi")},
                     Articoli,
                     [](int i) -> QVariantList {
                         // One totals row per item, with small varied stocks: item 45 opens with
                         // 45 % 40 = 5 and has 45 % 7 = 3 loaded.
                         return {QStringLiteral("000001"),
                                 codiceArticoloBench(i),
                                 QString(QLatin1String("")),
                                 double(i % 40),
                                 double(i % 7)};
                     })
           && riempi(db, QStringLiteral("Ordini a Fornitori"), colonneTestata, Documenti / 2, testata)
           && riempi(db,
                     QStringLiteral("Impegni da Clienti"),
                     colonneTestata,
                     Documenti / 2,
                     [](int i) { return testata(i + Documenti / 2); })
           && riempi(db,
                     QStringLiteral("Movimenti Magazzino"),
                     {QStringLiteral("Numero Movimento"),
                      QStringLiteral("Numero Riga"),
                      QStringLiteral("Numero"),
                      QStringLiteral("Tipo documento"),
                      QStringLiteral("Deposito"),
                      QStringLiteral("Codice Articolo"),
                      QStringLiteral("Quantità"),
                      QStringLiteral("Quantità Evasa"),
                      QStringLiteral("Data Evasione"),
                      QStringLiteral("Tipo cli/for"),
                      QStringLiteral("Codice Cliente"),
                      QStringLiteral("Lotto")},
                     RigheLedger,
                     riga);
}

// Both benchmarks pass this to aziendaOSalta and share the engine's slot in g_aziende, so the
// million rows need not be written for each of them.
AziendaBench *prepara(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)],
                           motore,
                           QStringLiteral("corvella_bench_ordini_articolo"),
                           riempiAzienda);
}

// Every open row of both kinds: the workstation's rows cleared and filled, then read in the
// print's order.
void BM_LibroPerArticolo(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // The timer argument is left unused, because filling and reading both belong to the measure
    // and there is no setup to exclude.
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &) {
        SelezioneOrdiniArticolo s;
        s.tipoDocumento = QStringLiteral("E");
        // The workstation name ties the two halves together: the rows stored under BENCH here are
        // the ones sorgenteStampa selects below. A different name there would read other rows or
        // none.
        if (!OrdiniPerArticolo(db).elabora(QStringLiteral("BENCH"), s))
            return saltaGiro(state, "the book was not filled");
        const IstruzioneReport sorgente = OrdiniPerArticolo::sorgenteStampa(QStringLiteral("BENCH"));
        Query q(db);
        if (!q.esegui(sorgente.sql, sorgente.valori))
            return saltaGiro(state, "the book was not read");
        int n = 0;
        double somma = 0;
        while (q.next()) {
            // Rows are counted while read, and one column is fetched by position and summed so
            // that reading a row includes taking a value from it.
            ++n;
            somma += q.valore(20).toDouble();
        }
        // Keeps the sum, and with it the conversions in the loop, from being optimised away.
        benchmark::DoNotOptimize(somma);
        // Overwritten by each round and not added up, so the report shows the rows of one book.
        // state.range(0) is the engine's index, the same one stampaRapporti loops over.
        g_righe[state.range(0)] = n;
        return true;
    });
    if (ms)
        g_misure.registra(state, "ms_libro", *ms);
}

// The same rows read by hand: one prepared join per kind, in the book's order.
void BM_LibroGrezzo(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &) {
        double somma = 0;
        // Headers of the two kinds live in separate tables, so the query runs twice with the table
        // name put in for %1. Each result is sorted by itself; the two are not merged into one
        // order.
        for (const char *testate : {"Ordini a Fornitori", "Impegni da Clienti"}) {
            // Prepared inside the round, so preparing both statements is part of the raw time. The
            // INNER JOIN limits the ledger to rows having a header, while the LEFT JOINs keep a
            // row whose item or totals are not found.
            auto q = preparaGrezza(
                db,
                QStringLiteral("SELECT m.\"Deposito\", m.\"Codice Articolo\", m.\"Lotto\", m.\"Descrizione Articolo\", "
                               "h.\"Codice Cliente\", h.\"Ragione Sociale\", h.\"Data\", h.\"Numero\", h.\"Serie\", "
                               "m.\"Numero Riga\", m.\"Data Evasione\", m.\"Quantità\", m.\"Quantità Evasa\", "
                               "c.\"Quantità Giacenza Iniziale\", c.\"Quantità Carichi\", a.\"Scorta Minima\", "
                               "a.\"Scorta Massima\" FROM \"%1\" h INNER JOIN \"Movimenti Magazzino\" m ON "
                               "m.\"Numero Movimento\" = h.\"Numero Movimento\" LEFT JOIN \"Anagrafica Articoli\" a ON "
                               "a.\"Codice Articolo\" = m.\"Codice Articolo\" LEFT JOIN \"Contabile Articoli\" c ON "
                               "c.\"Lotto\" = m.\"Lotto\" AND c.\"Codice Articolo\" = m.\"Codice Articolo\" AND "
                               "c.\"Deposito\" = m.\"Deposito\" WHERE m.\"Quantità\" - m.\"Quantità Evasa\" > 0 "
                               "ORDER BY m.\"Deposito\", m.\"Codice Articolo\", m.\"Lotto\", m.\"Data Evasione\"")
                    .arg(QString::fromUtf8(testate)));
            if (!q || !q->exec())
                return saltaGiro(state, "raw read failed");
            // Positions in the SELECT list, counted from 0: 11 is the quantity and 12 the
            // fulfilled part, so a row with 10 and 4 adds 6. Columns inserted before them would
            // shift both.
            while (q->next())
                somma += q->value(11).toDouble() - q->value(12).toDouble();
        }
        benchmark::DoNotOptimize(somma);
        return true;
    });
    if (ms)
        g_misure.registra(state, "ms_grezzo", *ms);
}

void stampaRapporti()
{
    for (int m = 0; m < 2; ++m) {
        // Passes over an engine that was not run, or whose raw read gave no time, as when a filter
        // picks one benchmark; the second test also protects the division below from zero.
        if (!g_misure.misurata(m, "ms_libro") || g_misure.valore(m, "ms_grezzo") <= 0)
            continue;
        // The ratio is book over raw read: 900 ms against 300 ms prints 3.00. The book's side also
        // includes writing the workstation's rows, which the raw side does not do.
        std::printf("%s: order book by item, %d open rows of %d ledger rows: %.0f ms, raw read %.0f ms, ratio %.2f\n",
                    nomeMotore(m),
                    g_righe[m],
                    RigheLedger,
                    g_misure.valore(m, "ms_libro"),
                    g_misure.valore(m, "ms_grezzo"),
                    g_misure.valore(m, "ms_libro") / g_misure.valore(m, "ms_grezzo"));
    }
}

} // namespace

// Google Benchmark runs these in the order registered, unless told to interleave them.
BENCHMARK(BM_LibroPerArticolo)->Apply(suEntrambiIMotori);
BENCHMARK(BM_LibroGrezzo)->Apply(suEntrambiIMotori);

int main(int argc, char **argv)
{
    // Nothing here opens a window, so the core application is enough; it has to exist before the
    // database drivers are loaded.
    QCoreApplication app(argc, argv);
    // Report first, then release: both run before app is destroyed, while Qt's SQL classes can
    // still be used.
    return eseguiBenchmark(argc, argv, [] {
        stampaRapporti();
        lasciaAziende(g_aziende);
    });
}
