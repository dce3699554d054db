// The due-date manager opening a register of 100,000 instalments: the list read, every row's
// totals added and the grid's model filled, as the window's load does; printed beside the raw
// time of the same statement read by hand on the same engine. SQLite always; PostgreSQL when
// CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"

#include "core/db/DatabaseAzienda.h"
#include "receivables/ModelloScadenziario.h"
#include "receivables/RegistroScadenze.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int Rate = 100000;
constexpr int Giri = 3;

std::unique_ptr<AziendaBench> g_aziende[2];
MisureBench g_misure;

QVariantList rata(int i)
{
    static const char *const tipi[] = {"RB", "TR", "RD", "BO"};
    const bool fornitore = i % 5 == 0;
    const qint64 centesimi = 1000 + (i * 37) % 200000;
    const Valuta importo = Valuta::daGrezzo(centesimi * 100) * (fornitore ? -1 : 1);
    return {i,
            fornitore ? QStringLiteral("FO") : QStringLiteral("CL"),
            QStringLiteral("%1").arg(1 + i % 500, 6, 10, QLatin1Char('0')),
            QStringLiteral("Cliente %1").arg(1 + i % 500),
            QString::fromLatin1(tipi[i % 4]),
            i / 3 + 1,
            QStringLiteral("A"),
            QDate(2024, 1, 1).addDays(i % 700),
            QVariant::fromValue(importo),
            QDate(2024, 2, 1).addDays(i % 730),
            QVariant::fromValue(importo),
            QVariant::fromValue(i % 3 == 0 ? importo : Valuta()),
            i % 11 == 0 ? QStringLiteral("02") : QString(QLatin1String("")),
            i % 11 == 0 ? 1.1 : 1.0,
            i % 7 == 0 ? 1 : 0,
            0,
            0,
            0,
            i % 50 == 0 ? 2 : 0,
            QStringLiteral("nota %1").arg(i)};
}

bool riempiAzienda(AziendaBench &a)
{
    return eseguiSql(*a.db, QStringLiteral("DELETE FROM \"Scadenziario\""))
           && riempi(*a.db,
                     QStringLiteral("Scadenziario"),
                     {QStringLiteral("Numero Progressivo"),
                      QStringLiteral("tipo"),
                      QStringLiteral("Codice Cliente"),
                      QStringLiteral("Ragione Sociale"),
                      QStringLiteral("Tipo di Effetto"),
                      QStringLiteral("Numero Documento"),
                      QStringLiteral("Serie"),
                      QStringLiteral("Data Documento"),
                      QStringLiteral("Importo Documento"),
                      QStringLiteral("Data Scadenza"),
                      QStringLiteral("Importo Scadenza"),
                      QStringLiteral("Importo Pagato"),
                      QStringLiteral("Codice Valuta"),
                      QStringLiteral("Cambio"),
                      QStringLiteral("Distinta"),
                      QStringLiteral("Emesso"),
                      QStringLiteral("Sospeso"),
                      QStringLiteral("Insoluto"),
                      QStringLiteral("Flag Unificata"),
                      QStringLiteral("NOTE")},
                     Rate,
                     rata);
}

AziendaBench *prepara(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_scadenziario"), riempiAzienda);
}

// The manager's load: list, totals, grid model.
void BM_GestioneScadenze(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &) {
        RegistroScadenze r(db);
        QList<RigaScadenziario> righe;
        if (!r.elenco({}, righe) || righe.size() != Rate)
            return saltaGiro(state, "the register was not read");
        TotaliScadenziario t;
        const QDate oggi = QDate::currentDate();
        for (const auto &x : std::as_const(righe))
            t.aggiorna(QLatin1Char('+'), x.voce(), oggi);
        ModelloScadenziario m;
        m.imposta(std::move(righe), r.valute());
        benchmark::DoNotOptimize(t.attive);
        return true;
    });
    if (ms)
        g_misure.registra(state, "ms_gestione", *ms);
}

// The same statement read by hand, the two amounts summed.
void BM_GestioneGrezza(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &) {
        auto q = preparaGrezza(
            db,
            QStringLiteral("SELECT \"Numero Progressivo\", \"Tipo di Effetto\", \"tipo\", \"Codice Cliente\", "
                           "\"Ragione Sociale\", \"Data Scadenza\", \"Codice Valuta\", \"Importo Scadenza\", "
                           "\"Importo Pagato\", \"Numero Documento\", \"Serie\", \"Data Documento\", \"Distinta\", "
                           "\"Emesso\", \"Sospeso\", \"Insoluto\", \"Flag Unificata\", \"NOTE\", \"Cambio\" FROM "
                           "\"Scadenziario\" ORDER BY \"Numero Progressivo\""));
        if (!q || !q->exec())
            return saltaGiro(state, "raw read failed");
        double somma = 0;
        while (q->next())
            somma += q->value(7).toDouble() - q->value(8).toDouble();
        benchmark::DoNotOptimize(somma);
        return true;
    });
    if (ms)
        g_misure.registra(state, "ms_grezzo", *ms);
}

void stampaRapporti()
{
    for (int m = 0; m < 2; ++m) {
        if (!g_misure.misurata(m, "ms_gestione") || g_misure.valore(m, "ms_grezzo") <= 0)
            continue;
        std::printf("%s: due-date manager over %d instalments with totals: %.0f ms, raw read %.0f ms, ratio %.2f\n",
                    nomeMotore(m),
                    Rate,
                    g_misure.valore(m, "ms_gestione"),
                    g_misure.valore(m, "ms_grezzo"),
                    g_misure.valore(m, "ms_gestione") / g_misure.valore(m, "ms_grezzo"));
    }
}

} // namespace

BENCHMARK(BM_GestioneScadenze)->Apply(suEntrambiIMotori);
BENCHMARK(BM_GestioneGrezza)->Apply(suEntrambiIMotori);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return eseguiBenchmark(argc, argv, [] {
        stampaRapporti();
        lasciaAziende(g_aziende);
    });
}
