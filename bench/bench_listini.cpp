// Generation of a 200,000-price list from another list with a variation (10% more) and a
// rounding (up to 0,05), beside the raw rate of the same bound inserts in one transaction,
// run by hand through a prepared statement. SQLite always; PostgreSQL when CORVELLA_TEST_PG
// names a server.
#include "AziendaBench.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "items/GenerazioneListino.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Articoli = 200000;

// Seven digits hold every number up to 200,000, so all codes have the same length:
// codiceArticolo(42) is "ART0000042".
QString codiceArticolo(int i)
{
    return QStringLiteral("ART%1").arg(i, 7, 10, QLatin1Char('0'));
}

std::unique_ptr<AziendaBench> g_aziende[2];

// Fills the items and then list 01, the source of the generation. List 02 is not created here; the
// benchmarks write it.
AziendaBench *prepara(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_listini"), [](AziendaBench &a) {
        DatabaseAzienda &db = *a.db;
        const bool ok = riempi(db,
                               QStringLiteral("Anagrafica Articoli"),
                               {QStringLiteral("Codice Articolo"),
                                QStringLiteral("Descrizione Articolo"),
                                QStringLiteral("Codice Gruppo")},
                               Articoli,
                               [](int i) -> QVariantList {
                                   // The items are spread over 50 groups, "00" to "49", by the
                                   // remainder of their number.
                                   return {codiceArticolo(i),
                                           QStringLiteral("Articolo %1").arg(i),
                                           QStringLiteral("%1").arg(i % 50, 2, 10, QLatin1Char('0'))};
                               })
                        && riempi(db,
                                  QStringLiteral("Prezzi Di Listino"),
                                  {QStringLiteral("Codice Articolo"),
                                   QStringLiteral("Numero Listino"),
                                   QStringLiteral("prezzo"),
                                   QStringLiteral("Sconto 1")},
                                  Articoli,
                                  [](int i) -> QVariantList {
                                      // Prices repeat every 300 items, from 5.01 to 304.01, and
                                      // first discounts every 10, from 0 to 9. Item 301 costs 5.01
                                      // + 1 = 6.01 with a discount of 1.
                                      return {codiceArticolo(i), QStringLiteral("01"), 5.01 + i % 300, double(i % 10)};
                                  });
        return ok;
    });
}

// Deletes only list 02. List 01 has to survive, since every iteration generates from it.
bool svuotaListino(DatabaseAzienda &db)
{
    return db.esegui(QStringLiteral("DELETE FROM \"Prezzi Di Listino\" WHERE \"Numero Listino\" = '02'"), {});
}

// Times the whole generation through GenerazioneListino, with the same number of prices as the raw
// inserts, so that the two rates can be compared.
void BM_GenerazioneListino(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    GenerazioneListino::Parametri p;
    p.listinoPartenza = QStringLiteral("01");
    p.listinoGenerato = QStringLiteral("02");
    p.descrizioneGenerato = QStringLiteral("Dettaglio");
    p.regole.variazione = VariazioniPrezzo::Variazione::AumentoPercentuale;
    p.regole.valore = Valuta::daIntero(10);
    p.regole.passo = VariazioniPrezzo::passoArrotondamento(4);
    for (auto _ : state) {
        // Emptying the target is kept off the clock. It is needed before each iteration, the first
        // included, because the company is shared and may still hold list 02 from an earlier run.
        state.PauseTiming();
        if (!svuotaListino(db)) {
            state.SkipWithError("the target list could not be emptied");
            return;
        }
        state.ResumeTiming();
        const EsitoListini e = GenerazioneListino(db).esegui(p);
        // A completed state is not enough: the row count must also be the full 200,000, or the
        // rate computed below would count prices that were never written.
        if (e.stato != EsitoListini::Stato::Completato || e.righe != Articoli) {
            state.SkipWithError("the generation did not write every price");
            return;
        }
    }
    // Gives the result as prices per second over all iterations.
    state.SetItemsProcessed(state.iterations() * Articoli);
}

// The same rows written by hand: one prepared insert, values bound, one transaction.
void BM_InserimentiGrezzi(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // Codes and prices are prepared before the loop, so formatting 200,000 strings does not weigh
    // on the insert rate.
    QStringList codici;
    QList<double> prezzi;
    for (int i = 1; i <= Articoli; ++i) {
        codici << codiceArticolo(i);
        // A plain price computed without the variation or the rounding; only the cost of writing
        // it matters here. For i = 1 it is 6.51.
        prezzi << 5.51 + i % 300;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!svuotaListino(db)) {
            state.SkipWithError("the target list could not be emptied");
            return;
        }
        state.ResumeTiming();
        // The transaction opens after the clock resumes, so its start, the preparation of the
        // statement and the commit are all timed. Being local to the iteration, each pass has its
        // own.
        TransazioneAzienda tr(db);
        auto q = preparaGrezza(db,
                               QStringLiteral(
                                   "INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", "
                                   "\"Descrizione Listino\", \"prezzo\", \"Sconto 1\", \"Sconto 2\") VALUES "
                                   "(?, '02', 'Dettaglio', ?, ?, 0)"));
        // Only code, price and first discount are bound; the list number, its description and the
        // second discount are constants in the statement. The index starts from 0 because it is a
        // position in the lists, whose first code is ART0000001.
        for (int i = 0; i < Articoli; ++i) {
            q->bindValue(0, codici.at(i));
            q->bindValue(1, prezzi.at(i));
            q->bindValue(2, double(i % 10));
            if (!q->exec()) {
                state.SkipWithError("an insert failed");
                return;
            }
        }
        // Destroys the statement before the commit, so it is no longer open on the connection when
        // the transaction ends. On the early returns the order is the same, since q is declared
        // after tr and is destroyed first.
        q.reset();
        if (!tr.commit()) {
            state.SkipWithError("the commit failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * Articoli);
}

} // namespace

// The order of these two does not matter, as each empties list 02 before writing it.
BENCHMARK(BM_GenerazioneListino)->Apply(suEntrambiIMotori);
BENCHMARK(BM_InserimentiGrezzi)->Apply(suEntrambiIMotori);

int main(int argc, char **argv)
{
    return eseguiBenchmark(argc, argv, [] { lasciaAziende(g_aziende); });
}
