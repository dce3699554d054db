// The due-date walk of 10,000 periodic contracts over a year (weekly to yearly, in advance and in
// arrears, activated in the two years before): every contract read once in the walk's order and
// its due dates in the range listed; printed beside the raw read of the same statement, both
// timed after a first round.
// Goal: at least 70% of the raw rate. SQLite always; PostgreSQL when CORVELLA_TEST_PG names a
// server.
#include "AziendaBench.h"

#include "contracts/FattureContratti.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"

#include <memory>

namespace {

constexpr int Contratti = 10000;
// Rounds asked of giriMisurati for both the walk and the raw read, so the two are measured alike.
constexpr int Giri = 5;

std::unique_ptr<AziendaBench> g_aziende[2];
// Filled by the two benchmarks and read by the closing callback in main, which prints them side by
// side.
MisureBench g_misure;

bool riempiAzienda(AziendaBench &a)
{
    DatabaseAzienda &db = *a.db;
    // Emptying the table first leaves exactly the contracts made here, which both the walk and the
    // raw read then go through.
    return eseguiSql(db, QStringLiteral("DELETE FROM \"Contratti periodici\""))
           && riempi(db,
                     QStringLiteral("Contratti periodici"),
                     {QStringLiteral("Codice contratto"),
                      QStringLiteral("Codice Cliente"),
                      QStringLiteral("Data contratto"),
                      QStringLiteral("Data attivazione"),
                      QStringLiteral("Descrizione contratto"),
                      QStringLiteral("Quantità"),
                      QStringLiteral("Prezzo Unitario"),
                      QStringLiteral("Tipo rate"),
                      QStringLiteral("Scadenza contratto"),
                      QStringLiteral("Disdetto")},
                     Contratti,
                     [](int i) -> QVariantList {
                         // Customers repeat every 2,000 contracts, so each has five. Activation
                         // runs from 2024-01-01 to 2025-12-30, 729 days later, so all contracts
                         // are active before the range searched begins.
                         return {QStringLiteral("C%1").arg(i),
                                 QStringLiteral("%1").arg(1 + i % 2000, 6, 10, QLatin1Char('0')),
                                 QDate(2024, 1, 1).addDays(i % 730),
                                 QDate(2024, 1, 1).addDays(i % 730),
                                 QStringLiteral("Canone %1").arg(i),
                                 1,
                                 50,
                                 i % 2,
                                 i % 8,
                                 0};
                     });
}

// Besides building the company, opens it in the session, because both benchmarks take their
// database from Sessione::corrente(). Gives null if either step fails.
AziendaBench *prepara(MotoreDb motore)
{
    AziendaBench *a = aziendaUnaVolta(g_aziende[int(motore)],
                                      motore,
                                      QStringLiteral("corvella_bench_contratti"),
                                      riempiAzienda);
    if (!a || !apriNellaSessione(*a))
        return nullptr;
    return a;
}

void BM_ScadenzeContratti(benchmark::State &state)
{
    if (!aziendaOSalta(state, prepara))
        return;
    FattureContratti::Selezione s;
    // The range is the whole of 2026, with both end days given.
    s.da = QDate(2026, 1, 1);
    s.a = QDate(2026, 12, 31);
    s.soloNonFatturati = true;
    const auto giro = [&](QElapsedTimer &) {
        const auto e = FattureContratti::CercaScadenze(Sessione::corrente().database(), s);
        // Failure is tested first, so the result is read only when there is one. Fewer than 10,000
        // dates means less than one per contract on average, and the round is rejected.
        if (!e || e->scadenze.date.size() < Contratti)
            return saltaGiro(state, "the walk failed or found too few due dates");
        benchmark::DoNotOptimize(e->scadenze.date.size());
        return true;
    };
    // The name "scadenze" ties this to main, which reads ms_scadenze, ms_scadenze_primo and
    // cpu_scadenze. The statement count is stored only when the rounds succeeded.
    if (const auto istruzioni = giriMisurati(state, g_misure, "scadenze", Giri, giro))
        g_misure.metti(state, "istruzioni", *istruzioni);
}

// The same statement read by hand, each row's values taken.
void BM_ScadenzeContrattiGrezze(benchmark::State &state)
{
    if (!aziendaOSalta(state, prepara))
        return;
    DatabaseAzienda &db = Sessione::corrente().database();
    const auto giro = [&](QElapsedTimer &) {
        // Prepared inside the round, so preparing is part of each raw read. The order by customer
        // and contract is kept because sorting is part of the work compared.
        auto q = preparaGrezza(db,
                               QStringLiteral("SELECT \"Codice contratto\", \"Codice Cliente\", \"Data contratto\", "
                                              "\"Data attivazione\", \"Data ultima fatturazione\", \"Quantità\", "
                                              "\"Tipo rate\", \"Scadenza contratto\", \"Disdetto\" FROM \"Contratti "
                                              "periodici\" ORDER BY \"Codice Cliente\", \"Codice contratto\""));
        if (!q || !q->exec())
            return saltaGiro(state, "the raw read failed");
        qint64 n = 0;
        // Turning all nine columns into text makes the raw side take each value, not just step
        // over rows; the bound 9 must follow the column list. The summed lengths keep the work
        // from being optimized away.
        while (q->next())
            for (int c = 0; c < 9; ++c)
                n += q->value(c).toString().size();
        benchmark::DoNotOptimize(n);
        return true;
    };
    // The statement count is not kept here, as a round runs one statement and main prints that 1
    // directly.
    giriMisurati(state, g_misure, "grezze", Giri, giro);
}

} // namespace

BENCHMARK(BM_ScadenzeContratti)->Apply(suEntrambiIMotori);
BENCHMARK(BM_ScadenzeContrattiGrezze)->Apply(suEntrambiIMotori);

int main(int argc, char **argv)
{
    return eseguiBenchmark(argc, argv, [] {
        for (int m = 0; m < 2; ++m) {
            // An engine with no measurements, such as PostgreSQL without a server, prints nothing.
            if (g_misure.vuota(m))
                continue;
            const double walk = g_misure.valore(m, "ms_scadenze");
            const double grezze = g_misure.valore(m, "ms_grezze");
            // The rate is the inverse of the time, hence raw over walk: 150 ms raw against 200 ms
            // walked is 75%, above the goal. A walk time of 0 prints 0% rather than dividing by
            // zero.
            std::printf(
                "%s: due-date walk of %d contracts over a year %.0f ms, raw read of the same statement %.0f ms, "
                "rate %.0f%% of the raw one (goal at least 70%%)\n",
                nomeMotore(m),
                Contratti,
                walk,
                grezze,
                walk > 0 ? 100.0 * grezze / walk : 0.0);
            std::printf("%s: first round, before the timed ones: walk %.0f ms, raw read %.0f ms\n",
                        nomeMotore(m),
                        g_misure.valore(m, "ms_scadenze_primo"),
                        g_misure.valore(m, "ms_grezze_primo"));
            std::printf("%s: statements a round: walk %.0f, raw read 1; client CPU a round: walk %.1f ms, raw read "
                        "%.1f ms\n",
                        nomeMotore(m),
                        g_misure.valore(m, "istruzioni"),
                        g_misure.valore(m, "cpu_scadenze"),
                        g_misure.valore(m, "cpu_grezze"));
        }
        // Outside the loop, so the companies are released also when no engine was measured.
        lasciaAziende(g_aziende);
    });
}
