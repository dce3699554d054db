// Order generation: 200 commitment rows of 200 products, each bill of 50 components, become 200
// production orders of 50 materials (explosion, valuation, one transaction per order with its
// commitment row marked): every product exploded and valued once, none reused. Beside it the raw
// time of the same header, material and mark statements prepared by hand. SQLite; PostgreSQL
// when CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"

#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "production/GenerazioneODP.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Together these give 200 orders × 50 components = 10,000 material rows per round.
constexpr int Componenti = 500;
constexpr int Prodotti = 200;
constexpr int ComponentiProdotto = 50;
// Equal to Prodotti, so the modulo that picks a product gives each one exactly once. A larger
// value would repeat products.
constexpr int Ordini = 200;

// Indexed by int(motore), so the MotoreDb values used here must be 0 and 1.
std::unique_ptr<AziendaBench> g_aziende[2];

QString componente(int i)
{
    return codiceBench("COMP", i, 4);
}

QString prodotto(int i)
{
    return codiceBench("PRD", i, 3);
}

// Both benchmarks pass this function to aziendaOSalta, so they work on data filled the same way.
// The filling stops with false at the first step that fails.
AziendaBench *prepara(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_genodp"), [](AziendaBench &a) {
        DatabaseAzienda &db = *a.db;
        // One numbering for both kinds of article: 1 to 500 are components, then 501 becomes
        // prodotto(1) and 700 becomes prodotto(200).
        const auto codice = [](int i) { return i <= Componenti ? componente(i) : prodotto(i - Componenti); };
        if (!riempiArticoliBench(db, Componenti + Prodotti, codice))
            return false;
        // One flat cost for all articles; the raw benchmark's material costs follow from it.
        if (!eseguiSql(db, QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Costo Standard\" = 1.5")))
            return false;
        // Takes 50 consecutive components, wrapping after 500, so none repeats within a bill.
        // Product 1 uses components 39 to 88; for product 13, n = 18 gives 500 and n = 19 gives 1.
        // The raw benchmark repeats this formula, so change both together.
        if (!riempiDistinteBench(db, Prodotti, ComponentiProdotto, prodotto, [](int p, int n) {
                return componente((p * 37 + n) % Componenti + 1);
            }))
            return false;
        // Ten commitments of twenty rows each, under movements 1..10.
        if (!riempi(db,
                    QStringLiteral("Impegni da Clienti"),
                    {QStringLiteral("Numero"),
                     QStringLiteral("Serie"),
                     QStringLiteral("data"),
                     QStringLiteral("Codice Cliente"),
                     QStringLiteral("Numero Movimento")},
                    Ordini / 20,
                    [](int i) {
                        // The same i is both document number and movement number; the rows below
                        // rely on this by writing m in both columns.
                        return QVariantList{i,
                                            QStringLiteral(""),
                                            QDateTime(QDate(2026, 1, 2), QTime(0, 0)),
                                            QStringLiteral("000001"),
                                            i};
                    }))
            return false;
        return riempi(db,
                      QStringLiteral("Movimenti Magazzino"),
                      {QStringLiteral("Numero Movimento"),
                       QStringLiteral("Numero Riga"),
                       QStringLiteral("Numero"),
                       QStringLiteral("Serie"),
                       QStringLiteral("Tipo documento"),
                       QStringLiteral("Codice Articolo"),
                       QStringLiteral("Quantità"),
                       QStringLiteral("Numero ODP")},
                      Ordini,
                      [](int i) {
                          // Twenty rows per movement, numbered from 0: i = 20 gives movement 1 row
                          // 19, i = 21 gives movement 2 row 0, and i = 200 gives movement 10 row
                          // 19.
                          const int m = (i - 1) / 20 + 1;
                          return QVariantList{m,
                                              (i - 1) % 20,
                                              m,
                                              QStringLiteral(""),
                                              QStringLiteral("I"),
                                              prodotto((i - 1) % Prodotti + 1),
                                              4,
                                              0};
                      });
    });
}

// Orders and marks of a previous round gone (not timed).
bool azzera(DatabaseAzienda &db)
{
    // Stops at the first failed statement. The marks must return to 0 because the raw UPDATE only
    // touches rows whose order number is 0 or null, and the raw orders use numbers 1 to 200 again
    // in each round.
    return eseguiSql(db, QStringLiteral("DELETE FROM \"ODP Righe\""))
           && eseguiSql(db, QStringLiteral("DELETE FROM \"ODP Righe Lavorazioni\""))
           && eseguiSql(db, QStringLiteral("DELETE FROM \"ODP Testate\""))
           && eseguiSql(db, QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Numero ODP\" = 0"));
}

void BM_GenerazioneODP(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    Sessione::corrente().IdPostazione = QStringLiteral("BENCH");
    GenerazioneODP g(*a->db);
    OpzioniGenerazioneODP opz;
    opz.depositoProdottiFiniti = QStringLiteral("000001");
    opz.depositoComponenti = QStringLiteral("000002");
    // Declared outside the lambda so that the last round's count is still there for the counter.
    int ordini = 0;
    const auto ms = mediaGiri(state, 3, [&](QElapsedTimer &cronometro) {
        if (!azzera(*a->db))
            return saltaGiro(state, "the previous round was not cleared");
        // A short or failed load ends the run here, before anything is timed, so an average never
        // rests on fewer than 200 rows.
        const auto righe = g.CaricaDaImpegni(QStringLiteral("BENCH"), {});
        if (!righe || righe->size() != Ordini)
            return saltaGiro(state, "the commitments were not loaded");
        // Restarted after clearing and loading, which leaves only Genera and the count check on
        // the stopwatch.
        cronometro.restart();
        const auto e = g.Genera(*righe, opz, 1);
        ordini = int(e.numeri.size());
        if (ordini != Ordini)
            return saltaGiro(state, "not every order was made");
        return true;
    });
    // Without an average there is nothing to report, so the counters are left unset.
    if (!ms)
        return;
    state.counters["ms"] = *ms;
    state.counters["ordini"] = ordini;
}

// The raw floor: per order, in its transaction, the header, its 50 material rows and the mark.
void BM_GenerazioneODPGrezza(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // The three statements are prepared once, before the rounds, so preparing them is not timed.
    // Their placeholders are positional: the addBindValue calls below must follow the column
    // order.
    const auto testata = preparaGrezza(db,
                                       QStringLiteral("INSERT INTO \"ODP Testate\" (\"Numero ODP\", \"Codice padre\", "
                                                      "\"Quantità\", \"Stato\") VALUES (?, ?, ?, 0)"));
    const auto riga = preparaGrezza(db,
                                    QStringLiteral(
                                        "INSERT INTO \"ODP Righe\" (\"Numero ODP\", \"Numero Riga\", \"Codice "
                                        "componente\", \"Quantità richiesta\", \"Costo\", \"Tipo\", "
                                        "\"Tipo scarico\") VALUES (?, ?, ?, ?, ?, 'C', 'S')"));
    // COALESCE lets a null order number count as unmarked; a row that already has an order is left
    // alone.
    const auto marca = preparaGrezza(db,
                                     QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Numero ODP\" = ? WHERE "
                                                    "\"Numero Movimento\" = ? AND \"Numero Riga\" = ? AND "
                                                    "COALESCE(\"Numero ODP\", 0) = 0"));
    const auto ms = mediaGiri(state, 3, [&](QElapsedTimer &cronometro) {
        if (!azzera(db))
            return saltaGiro(state, "the previous round was not cleared");
        cronometro.restart();
        for (int o = 1; o <= Ordini; ++o) {
            // One transaction per order, as in the generation being compared, so a round includes
            // the cost of 200 commits.
            if (!db.iniziaTransazione())
                return saltaGiro(state, "no transaction");
            // The product that prepara puts on commitment row o, so the order matches the row
            // marked at the end of the loop.
            const int p = (o - 1) % Prodotti + 1;
            // After exec, the next addBindValue starts again at the first placeholder, so the same
            // query serves each order.
            testata->addBindValue(o);
            testata->addBindValue(prodotto(p));
            testata->addBindValue(4.0);
            if (!testata->exec())
                return scritturaGrezzaFallita(state, {testata.get()});
            for (int n = 1; n <= ComponentiProdotto; ++n) {
                riga->addBindValue(o);
                riga->addBindValue(n);
                riga->addBindValue(componente((p * 37 + n) % Componenti + 1));
                // Quantity 4 per order times a factor of 1 to 3; the cost is that quantity at 1.5
                // each. n = 1 gives 8 and 12, n = 2 gives 12 and 18, n = 3 gives 4 and 6.
                riga->addBindValue(4.0 * (1 + n % 3));
                riga->addBindValue(6.0 * (1 + n % 3));
                if (!riga->exec())
                    return scritturaGrezzaFallita(state, {riga.get()});
            }
            // Finds the commitment row by the numbering used in prepara: order 21 marks movement
            // 2, row 0.
            marca->addBindValue(o);
            marca->addBindValue((o - 1) / 20 + 1);
            marca->addBindValue((o - 1) % 20);
            if (!marca->exec())
                return scritturaGrezzaFallita(state, {marca.get()});
            if (!db.confermaTransazione())
                return saltaGiro(state, "no commit");
        }
        return true;
    });
    if (!ms)
        return;
    state.counters["ms"] = *ms;
    state.counters["ordini"] = Ordini;
}

BENCHMARK(BM_GenerazioneODP)->Apply(suEntrambiIMotori);
BENCHMARK(BM_GenerazioneODPGrezza)->Apply(suEntrambiIMotori);

} // namespace

int main(int argc, char **argv)
{
    // The release of g_aziende is passed in as a callable for eseguiBenchmark; left to themselves,
    // these globals would be destroyed only after main returns.
    return eseguiBenchmark(argc, argv, [] { lasciaAziende(g_aziende); });
}
