// Work on bills beside the raw time of the same statements, SQLite and PostgreSQL (when
// CORVELLA_TEST_PG names a server):
// - the tree of a bill of 1,011 nodes (ten sub-assemblies of ten sub-assemblies of nine parts)
//   rebuilt; raw: its 1,010 rows and the items read;
// - a component replaced across 100,000 bill rows (1,000 bills of 100 rows, one row of each the
//   component); raw: the same UPDATE in a transaction;
// - two bills of 2,000 rows each compared (both exploded, read back and the differences listed);
//   raw: the bills read, the 4,000 work rows written, read back and deleted.
#include "AziendaBench.h"

#include "core/db/DatabaseAzienda.h"
#include "production/AlberoDistinta.h"
#include "production/ConfrontoDistinte.h"
#include "rules/DistinteBase.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The tree has 1 + 10 + 100 + 900 = 1,011 nodes, and each node but the root is one bill row, hence
// 1,010 rows. A change here also changes which parts the tree uses, and the raw query in
// BM_AlberoGrezza has a fixed upper bound on them.
constexpr int Rami = 10;       // sub-assemblies under the root and under each of them
constexpr int PartiRamo = 9;   // parts under each second-level sub-assembly
constexpr int Distinte = 1000; // bills of the substitution
constexpr int RighePerDistinta = 100;
constexpr int RigheConfronto = 2000;

// One company per engine, indexed by int(motore). The benchmarks below share it, so what one of
// them writes is what the next one finds.
std::unique_ptr<AziendaBench> g_aziende[2];

// The number is padded to five digits, so parte(7) is "PT00007" and text order is numeric order.
// The comparison with 'PT01000' in BM_AlberoGrezza depends on that.
QString parte(int i)
{
    return QStringLiteral("PT%1").arg(i, 5, 10, QLatin1Char('0'));
}

// The order must stay that of the values appended by the riga lambda in righe(), since the two are
// matched by position only.
QStringList colonne()
{
    return {QStringLiteral("Codice distinta"),
            QStringLiteral("Numero riga"),
            QStringLiteral("Codice componente"),
            QStringLiteral("Unità di Misura"),
            QStringLiteral("Quantità"),
            QStringLiteral("Tipo valorizzazione"),
            QStringLiteral("Tipo scarico"),
            QStringLiteral("Sfrido")};
}

// Builds every bill row in memory, in three groups: the tree, the bills of the substitution and
// the two bills to compare.
QList<QVariantList> righe()
{
    QList<QVariantList> r;
    // Unit, valuation type, unloading type and scrap are the same on every row; only bill, row
    // number, component and quantity vary.
    const auto riga = [&](const QString &d, int n, const QString &c, double q) {
        r.append({d, n, c, QStringLiteral("NR"), q, QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("N")});
    };
    for (int a = 0; a < Rami; ++a) {
        const QString sa = QStringLiteral("SA%1").arg(a);
        riga(QStringLiteral("ALBERO"), a + 1, sa, 2);
        for (int b = 0; b < Rami; ++b) {
            const QString sb = QStringLiteral("SB%1_%2").arg(a).arg(b);
            riga(sa, b + 1, sb, 1.5);
            // Each second-level sub-assembly gets its own nine parts, none shared with another.
            // With a = 3, b = 4, p = 2 the index is (3 * 10 + 4) * 9 + 2 = 308, so PT00308 with
            // quantity 2.5. The highest index is 99 * 9 + 8 = 899.
            for (int p = 0; p < PartiRamo; ++p)
                riga(sb, p + 1, parte((a * Rami + b) * PartiRamo + p), 0.5 + p);
        }
    }
    for (int d = 0; d < Distinte; ++d) {
        const QString codice = QStringLiteral("DB%1").arg(d, 4, 10, QLatin1Char('0'));
        // Row 50 of each bill is the component to replace, so a substitution changes 1,000 of the
        // 100,000 rows. The other rows take consecutive parts starting from the bill's own number:
        // bill DB0003 has PT00004 on row 1. The highest part is 999 + 100, PT01099.
        for (int n = 1; n <= RighePerDistinta; ++n)
            riga(codice, n, n == 50 ? QStringLiteral("VECCHIO") : parte(d + n), 1);
    }
    // The two bills differ in two ways. Every tenth row of the second has another part, and the
    // quantities follow n % 3 in one and n % 4 in the other, so they agree only when n % 12 is 0,
    // 1 or 2. Row 10 is PT00010 with quantity 2 against PT05010 with quantity 3; row 12 is the
    // same in both.
    for (int n = 1; n <= RigheConfronto; ++n) {
        riga(QStringLiteral("CONFRONTOA"), n, parte(n), 1 + n % 3);
        riga(QStringLiteral("CONFRONTOB"), n, parte(n + (n % 10 == 0 ? 5000 : 0)), 1 + n % 4);
    }
    return r;
}

// Fills the engine's company with items first and then bill rows; the second fill is not tried if
// the first fails.
AziendaBench *prepara(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)],
                           motore,
                           QStringLiteral("corvella_bench_lavori_distinte"),
                           [](AziendaBench &a) {
                               DatabaseAzienda &db = *a.db;
                               const auto r = righe();
                               // Items: the parts, the bills of the substitution and the sub-assemblies.
                               QStringList codici;
                               // The highest part named by a bill is PT07000, from row 2,000 of
                               // CONFRONTOB (2,000 + 5,000), so 8,000 parts cover them all. Raise
                               // this number if righe() is made to reach further.
                               for (int i = 0; i < 8000; ++i)
                                   codici << parte(i);
                               for (int d = 0; d < Distinte; ++d)
                                   codici << QStringLiteral("DB%1").arg(d, 4, 10, QLatin1Char('0'));
                               codici << QStringLiteral("ALBERO") << QStringLiteral("VECCHIO")
                                      << QStringLiteral("NUOVO") << QStringLiteral("CONFRONTOA")
                                      << QStringLiteral("CONFRONTOB");
                               return riempi(
                                          db,
                                          QStringLiteral("Anagrafica Articoli"),
                                          {QStringLiteral("Codice Articolo"),
                                           QStringLiteral("Descrizione Articolo"),
                                           QStringLiteral("Unità di Misura"),
                                           QStringLiteral("Costo Standard")},
                                          int(codici.size()),
                                          [&codici](int i) {
                                              // The index is used directly as a position in the
                                              // list, so the numbering has to start from 0; that
                                              // is the last argument of both fills.
                                              return QVariantList{codici.at(i),
                                                                  QStringLiteral("Articolo %1").arg(i),
                                                                  QStringLiteral("NR"),
                                                                  1.25};
                                          },
                                          0)
                                      && riempi(
                                          db,
                                          QStringLiteral("Distinte basi"),
                                          colonne(),
                                          int(r.size()),
                                          [&r](int i) { return r.at(i); },
                                          0);
                           });
}

// Each round builds a new AlberoDistinta, so no nodes held in memory by one round can shorten the
// next. The node count is that of the last round, and no counter is set when there is no mean
// time.
void BM_Albero(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    int nodi = 0;
    const auto ms = mediaGiri(state, 5, [&](QElapsedTimer &) {
        AlberoDistinta albero(*a->db);
        if (!albero.costruisci(QStringLiteral("ALBERO")))
            return saltaGiro(state, "the tree failed");
        nodi = int(albero.nodi().size());
        return true;
    });
    if (!ms)
        return;
    state.counters["ms"] = *ms;
    state.counters["nodi"] = nodi;
}

void BM_AlberoGrezza(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    // One statement reads the rows of all 111 bills of the tree: the root, ten SA and one hundred
    // SB. Both statements are prepared before the rounds, so preparation is not part of them.
    auto distinte = preparaGrezza(*a->db,
                                  QStringLiteral("SELECT * FROM \"Distinte basi\" WHERE \"Codice distinta\" = 'ALBERO' "
                                                 "OR \"Codice distinta\" LIKE 'SA%' OR \"Codice distinta\" LIKE 'SB%' "
                                                 "ORDER BY \"Codice distinta\", \"Numero riga\""));
    // The tree's parts end at PT00899, below this bound.
    auto articoli = preparaGrezza(*a->db,
                                  QStringLiteral("SELECT * FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" < "
                                                 "'PT01000'"));
    const auto ms = mediaGiri(state, 5, [&](QElapsedTimer &) {
        for (QSqlQuery *q : {distinte.get(), articoli.get()}) {
            if (!q->exec())
                return saltaGiro(state, "the raw read failed");
            // Without DoNotOptimize the compiler could drop a value that nobody uses.
            while (q->next())
                benchmark::DoNotOptimize(q->value(0));
            // Ends the read but keeps the statement prepared for the next round.
            q->finish();
        }
        return true;
    });
    if (ms)
        state.counters["ms"] = *ms;
}

// The rounds swap the two codes back and forth, so each one finds 1,000 rows to change. Replacing
// VECCHIO every time would leave nothing to do from the second round on.
void BM_Sostituzione(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    bool avanti = true;
    // Keep the number of rounds even: after an even number of swaps VECCHIO is back in the bills,
    // which is where BM_SostituzioneGrezza starts from on the same company.
    const auto ms = mediaGiri(state, 4, [&](QElapsedTimer &) {
        const QString da = avanti ? QStringLiteral("VECCHIO") : QStringLiteral("NUOVO");
        const QString a2 = avanti ? QStringLiteral("NUOVO") : QStringLiteral("VECCHIO");
        avanti = !avanti;
        if (!SostituisciComponenteDistinte(*a->db, da, a2, {}, {}, {}, {}, false))
            return saltaGiro(state, "the substitution failed");
        return true;
    });
    if (ms)
        state.counters["ms"] = *ms;
    // This counts the rows of the substitution bills, 100,000, and not the 1,000 that a round
    // changes.
    state.counters["righe"] = Distinte * RighePerDistinta;
}

void BM_SostituzioneGrezza(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    auto aggiorna = preparaGrezza(db,
                                  QStringLiteral("UPDATE \"Distinte basi\" SET \"Codice componente\" = ? WHERE "
                                                 "\"Codice componente\" = ?"));
    bool avanti = true;
    const auto ms = mediaGiri(state, 4, [&](QElapsedTimer &) {
        // Position 0 is the new code and position 1 the one searched for, the reverse of the
        // argument order in BM_Sostituzione.
        aggiorna->bindValue(0, avanti ? QStringLiteral("NUOVO") : QStringLiteral("VECCHIO"));
        aggiorna->bindValue(1, avanti ? QStringLiteral("VECCHIO") : QStringLiteral("NUOVO"));
        avanti = !avanti;
        // The chain stops at the first failure, so the commit is not attempted after a failed
        // UPDATE.
        if (!db.iniziaTransazione() || !aggiorna->exec() || !db.confermaTransazione())
            return scritturaGrezzaFallita(state, {aggiorna.get()});
        return true;
    });
    if (ms)
        state.counters["ms"] = *ms;
}

void BM_Confronto(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    int diversi = 0;
    const auto ms = mediaGiri(state, 5, [&](QElapsedTimer &) {
        ConfrontoDistinte c(*a->db);
        // The explosion, the reading back and the listing of differences all happen inside this
        // call; the round only keeps the number of differing entries.
        const auto r = c.Confronta(QStringLiteral("BENCH"), QStringLiteral("CONFRONTOA"), QStringLiteral("CONFRONTOB"));
        if (!r.fatto())
            return saltaGiro(state, "the comparison failed");
        diversi = int(r.valore.diversi.size());
        return true;
    });
    if (!ms)
        return;
    state.counters["ms"] = *ms;
    state.counters["diversi"] = diversi;
}

void BM_ConfrontoGrezza(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // This order is shared by the column list of the insert and by the values in righeLavoro;
    // change them together.
    const QStringList lavoro{QStringLiteral("ClientName"),
                             QStringLiteral("IDEsecuzione"),
                             QStringLiteral("IDDistinta"),
                             QStringLiteral("DistintaPadre"),
                             QStringLiteral("ProgressivoEsplosione"),
                             QStringLiteral("Codice distinta"),
                             QStringLiteral("Codice componente"),
                             QStringLiteral("Quantità")};
    auto distinte = preparaGrezza(db,
                                  QStringLiteral("SELECT * FROM \"Distinte basi\" WHERE \"Codice distinta\" IN "
                                                 "('CONFRONTOA', 'CONFRONTOB') ORDER BY 1, 2"));
    // The rows written here are marked 'GREZZA', so this read and the DELETE below leave rows
    // under any other name alone.
    auto rilette = preparaGrezza(db,
                                 QStringLiteral("SELECT * FROM \"Esplosione distinte basi\" WHERE \"ClientName\" = "
                                                "'GREZZA' ORDER BY \"IDDistinta\", \"ProgressivoEsplosione\""));
    auto cancella = preparaGrezza(db,
                                  QStringLiteral("DELETE FROM \"Esplosione distinte basi\" WHERE \"ClientName\" = "
                                                 "'GREZZA'"));
    const bool server = db.motore() == MotoreDb::Postgres;
    QStringList nomi;
    for (const auto &c : lavoro)
        nomi << QLatin1Char('"') + c + QLatin1Char('"');
    // PostgreSQL gets a block insert and SQLite a prepared statement run once per row. The number
    // of question marks comes from lavoro, so it follows the column list.
    std::unique_ptr<QSqlQuery> inserisci
        = server ? preparaInserimentoInBlocco(db, QStringLiteral("Esplosione distinte basi"), lavoro)
                 : preparaGrezza(db,
                                 QStringLiteral("INSERT INTO \"Esplosione distinte basi\" (") + nomi.join(u',')
                                     + QStringLiteral(") VALUES (")
                                     + QStringList(lavoro.size(), QStringLiteral("?")).join(u',') + u')');
    // The 2 x 2,000 rows are built before the rounds, so building them is not timed. Their parts
    // and quantities need not match the real bills, because nothing here compares them.
    QList<QVariantList> righeLavoro;
    for (int id = 1; id <= 2; ++id)
        for (int n = 1; n <= RigheConfronto; ++n)
            righeLavoro.append({QStringLiteral("GREZZA"),
                                1,
                                id,
                                id == 1 ? QStringLiteral("CONFRONTOA") : QStringLiteral("CONFRONTOB"),
                                n,
                                id == 1 ? QStringLiteral("CONFRONTOA") : QStringLiteral("CONFRONTOB"),
                                parte(n),
                                1.5});
    const auto ms = mediaGiri(state, 5, [&](QElapsedTimer &) {
        // ok carries the first failure through the round: every later step tests it and is
        // skipped, down to the single error exit at the end.
        bool ok = distinte->exec();
        while (ok && distinte->next())
            benchmark::DoNotOptimize(distinte->value(0));
        distinte->finish();
        ok = ok && db.iniziaTransazione();
        if (ok && server)
            ok = scriviInBlocco(db, *inserisci, lavoro, righeLavoro);
        // Runs on SQLite only. addBindValue fills the placeholders in order, and exec starts the
        // count again for the next row.
        for (int i = 0; ok && !server && i < righeLavoro.size(); ++i) {
            for (const auto &v : righeLavoro.at(i))
                inserisci->addBindValue(v);
            ok = inserisci->exec();
        }
        // The commit comes before the reading back, so the rows are read as stored by a finished
        // transaction.
        ok = ok && db.confermaTransazione() && rilette->exec();
        while (ok && rilette->next())
            benchmark::DoNotOptimize(rilette->value(0));
        rilette->finish();
        // The DELETE belongs to the round: without it the next one would start with 4,000 rows
        // already in the table.
        if (!ok || !cancella->exec())
            return scritturaGrezzaFallita(state, {distinte.get(), inserisci.get(), rilette.get(), cancella.get()});
        return true;
    });
    if (ms)
        state.counters["ms"] = *ms;
}

} // namespace

// The benchmarks run in the order they are registered here, which matters for the substitution
// pair because both change the same rows.
BENCHMARK(BM_Albero)->Apply(suEntrambiIMotori);
BENCHMARK(BM_AlberoGrezza)->Apply(suEntrambiIMotori);
BENCHMARK(BM_Sostituzione)->Apply(suEntrambiIMotori);
BENCHMARK(BM_SostituzioneGrezza)->Apply(suEntrambiIMotori);
BENCHMARK(BM_Confronto)->Apply(suEntrambiIMotori);
BENCHMARK(BM_ConfrontoGrezza)->Apply(suEntrambiIMotori);

int main(int argc, char **argv)
{
    return eseguiBenchmark(argc, argv, [] { lasciaAziende(g_aziende); });
}
