// The prices of a list written from 10,000 valued bills (each bill a product of two parts),
// beside the raw insert of the same 10,000 price rows; and the synthetic valued print's run over
// 1,000 of those bills (explosion, valuation, the print's statement read), beside the raw write
// and read of the same work rows. SQLite; PostgreSQL when CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"

#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "production/PrezziDaDistinte.h"
#include "production/StampeDistinte.h"
#include "production/clsDistinteBasi.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Four benchmarks run on one seeded company for each engine: two go through the program's own
// classes, and their raw twins issue plain SQL for a comparable load. prepara fills the items, the
// bills and list 05, and g_aziende keeps the result for later benchmarks. mediaGiri drives the
// rounds through a lambda that returns true, or marks the benchmark as failed. Since the rounds
// share tables, the price benchmarks empty the list first and the raw print removes its work rows
// at the end. Rows are told apart by client name, BENCH or GREZZA.
constexpr int Distinte = 10000;
constexpr int DistinteStampa = 1000;
constexpr int Parti = 50;

// Indexed by int(motore), so the array needs one slot for each MotoreDb value in use; a further
// engine would need a longer array.
std::unique_ptr<AziendaBench> g_aziende[2];

// The zero padding makes text order equal numeric order. The range from prodotto(0) to
// prodotto(999), PB00000 to PB00999, therefore holds exactly 1,000 bills; unpadded, PB10 would
// sort before PB2.
QString prodotto(int i)
{
    return QStringLiteral("PB%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Takes any non-negative number and wraps it onto the 50 seeded parts, so callers need not keep it
// in range: parteBench(57) gives PP007.
QString parteBench(int i)
{
    return QStringLiteral("PP%1").arg(i % Parti, 3, 10, QLatin1Char('0'));
}

// The steps are chained with &&, so the first failure stops the filling and becomes the lambda's
// result. The session is opened last, on a company that already has its data.
AziendaBench *prepara(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)],
                           motore,
                           QStringLiteral("corvella_bench_prezzi_diba"),
                           [](AziendaBench &a) {
                               DatabaseAzienda &db = *a.db;
                               // Shared by the two item fills below; both lambdas must return
                               // their values in this order.
                               const QStringList articoli{QStringLiteral("Codice Articolo"),
                                                          QStringLiteral("Descrizione Articolo"),
                                                          QStringLiteral("Unità di Misura"),
                                                          QStringLiteral("Costo Standard"),
                                                          QStringLiteral("Ricarico Standard")};
                               return riempi(
                                          db,
                                          QStringLiteral("Anagrafica Articoli"),
                                          articoli,
                                          Parti,
                                          [](int i) {
                                              // Costs run from 0.35 to 8.35 in nine steps: part 10
                                              // costs 0.35 + 10 % 9 = 1.35.
                                              return QVariantList{parteBench(i),
                                                                  QStringLiteral("Parte %1").arg(i),
                                                                  QStringLiteral("NR"),
                                                                  0.35 + i % 9,
                                                                  0};
                                          },
                                          0)
                                      && riempi(
                                          db,
                                          QStringLiteral("Anagrafica Articoli"),
                                          articoli,
                                          Distinte,
                                          [](int i) {
                                              // Products have a standard cost of 0, so the parts
                                              // hold the only nonzero costs in the seeded items.
                                              // The markup cycles through 30, 31 and 32.
                                              return QVariantList{prodotto(i),
                                                                  QStringLiteral("Prodotto %1").arg(i),
                                                                  QStringLiteral("NR"),
                                                                  0,
                                                                  30 + i % 3};
                                          },
                                          0)
                                      && riempi(
                                          db,
                                          QStringLiteral("Distinte basi"),
                                          {QStringLiteral("Codice distinta"),
                                           QStringLiteral("Numero riga"),
                                           QStringLiteral("Codice componente"),
                                           QStringLiteral("Quantità"),
                                           QStringLiteral("Tipo valorizzazione"),
                                           QStringLiteral("Tipo scarico"),
                                           QStringLiteral("Sfrido")},
                                          2 * Distinte,
                                          [](int i) {
                                              // Two consecutive values of i make one bill. For i =
                                              // 6 and 7, bill PB00003 gets row 1 with 3 of PP042
                                              // and row 2 with 4 of PP049. The two part numbers
                                              // differ by 7 modulo 50, so a bill never repeats a
                                              // part.
                                              return QVariantList{prodotto(i / 2),
                                                                  1 + i % 2,
                                                                  parteBench(i * 7),
                                                                  1 + i % 4,
                                                                  QStringLiteral("S"),
                                                                  QStringLiteral("S"),
                                                                  QStringLiteral("N")};
                                          },
                                          0)
                                      && eseguiSql(db,
                                                   QStringLiteral(
                                                       "INSERT INTO \"Anagrafica Listini\" (\"Numero Listino\", "
                                                       "\"Descrizione Listino\") VALUES ('05', 'Da distinte')"))
                                      && apriNellaSessione(a);
                           });
}

// Removes the prices but leaves the heading of list 05, which prepara inserts only once. Without
// this, a round would find the rows of the round before, for the same items and list.
bool svuotaListino(DatabaseAzienda &db)
{
    return eseguiSql(db, QStringLiteral("DELETE FROM \"Prezzi Di Listino\" WHERE \"Numero Listino\" = '05'"));
}

// The prices of 10,000 bills valued beforehand (not timed), + 30% and rounded to 0.05.
void BM_PrezziDaDistinte(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    RichiestaPrezziDaDistinte r;
    r.listino = QStringLiteral("05");
    r.variazione = 2;
    r.valore = Valuta::daIntero(30);
    r.arrotondamento = 4;
    qint64 generati = 0;
    const auto ms = mediaGiri(state, 3, [&](QElapsedTimer &cronometro) {
        if (!svuotaListino(db))
            return saltaGiro(state, "the list could not be emptied");
        // The same object must go on to the price generation, together with the same client name:
        // it carries the id of the run that was just valued.
        clsDistinteBasi motore(db);
        if (!motore
                 .MakeStampaValorizzata(
                     QStringLiteral("BENCH"), {}, {}, {}, {}, QStringLiteral("1"), {}, false, false, false, false)
                 .fatto())
            return saltaGiro(state, "the valuation failed");
        // Restarting here is what leaves the emptying and the valuation out of the measured time.
        cronometro.restart();
        const auto e = PrezziDaDistinte(db).GenerazionePrezziListinoDaDiba(motore, QStringLiteral("BENCH"), r, {});
        if (!e.esito.fatto())
            return saltaGiro(state, "the prices failed");
        // Overwritten in each round, so the counter shows the prices of one round and not the sum
        // of three.
        generati = e.generati;
        return true;
    });
    // An empty result means there is no average to report; it must be checked before being
    // dereferenced below.
    if (!ms)
        return;
    state.counters["ms"] = *ms;
    state.counters["prezzi"] = double(generati);
}

// The same 10,000 price rows inserted by hand in one transaction.
void BM_PrezziDaDistinteGrezza(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const QStringList colonne{QStringLiteral("Codice Articolo"),
                              QStringLiteral("Numero Listino"),
                              QStringLiteral("Descrizione Listino"),
                              QStringLiteral("prezzo"),
                              QStringLiteral("Sconto 1"),
                              QStringLiteral("Sconto 2")};
    // Prepared once before the rounds, so the measured time covers binding and executing but not
    // parsing the SQL.
    auto inserisci = preparaGrezza(db,
                                   QStringLiteral("INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", "
                                                  "\"Numero Listino\", \"Descrizione Listino\", \"prezzo\", "
                                                  "\"Sconto 1\", \"Sconto 2\") VALUES (?, ?, ?, ?, ?, ?)"));
    const auto ms = mediaGiri(state, 3, [&](QElapsedTimer &cronometro) {
        if (!svuotaListino(db))
            return saltaGiro(state, "the list could not be emptied");
        // The clock starts before the transaction opens and the commit falls inside the round, so
        // the cost of making the rows durable is counted.
        cronometro.restart();
        if (!db.iniziaTransazione())
            return saltaGiro(state, "no transaction");
        for (int i = 0; i < Distinte; ++i) {
            // Values are bound by position, so this list must keep the order of the columns in the
            // INSERT.
            for (const QVariant &v :
                 QVariantList{prodotto(i), QStringLiteral("05"), QStringLiteral("Da distinte"), 12.35, 0.0, 0.0})
                inserisci->addBindValue(v);
            if (!inserisci->exec())
                return scritturaGrezzaFallita(state, {inserisci.get()});
        }
        return db.confermaTransazione() || saltaGiro(state, "the commit failed");
    });
    if (!ms)
        return;
    state.counters["ms"] = *ms;
    state.counters["prezzi"] = Distinte;
}

// The synthetic valued print's run over 1,000 bills: explosion, valuation, the print's rows read.
void BM_StampaValorizzata(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    int righe = 0;
    // The stopwatch is left unnamed because nothing is excluded: building the engine object,
    // valuing and reading all belong to the round.
    const auto ms = mediaGiri(state, 3, [&](QElapsedTimer &) {
        clsDistinteBasi motore(db);
        // Both bounds are passed here, PB00000 and PB00999, whereas BM_PrezziDaDistinte leaves
        // them empty to value all the bills.
        if (!motore
                 .MakeStampaValorizzata(QStringLiteral("BENCH"),
                                        prodotto(0),
                                        prodotto(DistinteStampa - 1),
                                        {},
                                        {},
                                        QStringLiteral("1"),
                                        {},
                                        false,
                                        false,
                                        false,
                                        true)
                 .fatto())
            return saltaGiro(state, "the valuation failed");
        Query q(db);
        // The run id comes from the object that did the valuation, so the statement is tied to
        // this round's rows and not to those of an earlier run under the same name.
        if (!q.esegui(StampeDistinte::IstruzioneSintetica(), {QStringLiteral("BENCH"), motore.idEsecuzione()}))
            return saltaGiro(state, "the print's statement failed");
        // Reset in each round; otherwise the counter would add up the rows of all the rounds.
        righe = 0;
        while (q.next())
            ++righe;
        return true;
    });
    if (!ms)
        return;
    state.counters["ms"] = *ms;
    state.counters["distinte"] = righe;
}

// The same work rows (three for each of the 1,000 bills) written by hand and read back.
void BM_StampaValorizzataGrezza(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // Stands for the reading of the bills: two rows each, so 2,000 rows for the range bound below.
    auto distinte = preparaGrezza(db,
                                  QStringLiteral("SELECT * FROM \"Distinte basi\" WHERE \"Codice distinta\" BETWEEN ? "
                                                 "AND ? ORDER BY \"Codice distinta\", \"Numero riga\""));
    // The run id is the literal 1, which leaves nine placeholders for ten columns. The reading
    // below must bind the same 1.
    auto inserisci = preparaGrezza(db,
                                   QStringLiteral(
                                       "INSERT INTO \"Esplosione distinte basi\" (\"ClientName\", "
                                       "\"IDEsecuzione\", \"IDDistinta\", \"DistintaPadre\", "
                                       "\"ProgressivoEsplosione\", \"Codice distinta\", \"Codice componente\", "
                                       "\"Tipo componente\", \"Quantità\", \"Valore\") VALUES (?, 1, ?, ?, ?, "
                                       "?, ?, ?, ?, ?)"));
    // The very statement that BM_StampaValorizzata runs, so the two benchmarks differ in how the
    // work rows come about and not in how they are read.
    auto leggi = preparaGrezza(db, StampeDistinte::IstruzioneSintetica());
    // Limited to GREZZA, so the rows written under BENCH stay untouched.
    auto cancella = preparaGrezza(db,
                                  QStringLiteral("DELETE FROM \"Esplosione distinte basi\" WHERE \"ClientName\" = "
                                                 "'GREZZA'"));
    const auto ms = mediaGiri(state, 3, [&](QElapsedTimer &) {
        distinte->addBindValue(prodotto(0));
        distinte->addBindValue(prodotto(DistinteStampa - 1));
        if (!distinte->exec())
            return saltaGiro(state, "the raw read failed");
        // Handing the value to DoNotOptimize keeps the compiler from discarding the read.
        while (distinte->next())
            benchmark::DoNotOptimize(distinte->value(0));
        // Releases the result set before the writes begin, while the prepared statement stays
        // ready for the next round.
        distinte->finish();
        if (!db.iniziaTransazione())
            return saltaGiro(state, "no transaction");
        for (int i = 0; i < DistinteStampa; ++i)
            for (int p = 1; p <= 3; ++p) {
                // Row 1 is the product itself, marked P; rows 2 and 3 are parts, marked C. For i =
                // 3 they are PB00003, PP044 and PP045. The parts need not be those of the seeded
                // bill, since only the number and shape of the rows matter here.
                for (const QVariant &v : QVariantList{QStringLiteral("GREZZA"),
                                                      i + 1,
                                                      prodotto(i),
                                                      p,
                                                      prodotto(i),
                                                      p == 1 ? prodotto(i) : parteBench(i * 14 + p),
                                                      p == 1 ? QStringLiteral("P") : QStringLiteral("C"),
                                                      1.0,
                                                      2.5})
                    inserisci->addBindValue(v);
                if (!inserisci->exec())
                    return scritturaGrezzaFallita(state, {inserisci.get()});
            }
        if (!db.confermaTransazione())
            return saltaGiro(state, "the commit failed");
        leggi->addBindValue(QStringLiteral("GREZZA"));
        leggi->addBindValue(1);
        if (!leggi->exec())
            return saltaGiro(state, "the raw read failed");
        while (leggi->next())
            benchmark::DoNotOptimize(leggi->value(0));
        leggi->finish();
        // The run id never changes, so without this delete the second round would read 6,000 work
        // rows instead of 3,000. It runs inside the round and is counted in its time.
        return cancella->exec() || scritturaGrezzaFallita(state, {cancella.get()});
    });
    if (!ms)
        return;
    state.counters["ms"] = *ms;
    state.counters["distinte"] = DistinteStampa;
}

// Each benchmark is registered next to its raw twin, which keeps the figures to compare close
// together in the output.
BENCHMARK(BM_PrezziDaDistinte)->Apply(suEntrambiIMotori);
BENCHMARK(BM_PrezziDaDistinteGrezza)->Apply(suEntrambiIMotori);
BENCHMARK(BM_StampaValorizzata)->Apply(suEntrambiIMotori);
BENCHMARK(BM_StampaValorizzataGrezza)->Apply(suEntrambiIMotori);

} // namespace

// The companies sit in a global that would outlive main; the callback gives eseguiBenchmark the
// means to let them go earlier.
int main(int argc, char **argv)
{
    return eseguiBenchmark(argc, argv, [] { lasciaAziende(g_aziende); });
}
