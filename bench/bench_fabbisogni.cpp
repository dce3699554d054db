// The requirements analysis of 50 bills of 2,000 rows each (100,000 exploded rows over 2,000
// components) in a company whose ledger holds 1,000,000 movement rows, with stock in three
// own-goods deposits: the run (explosion, valuation, the lines with stock, availability and the
// other deposits) and the print's statement read for each of its three forms; beside them the
// raw time of the same statements prepared by hand: the bills read, the 100,000 lines written,
// the progressives read and the lines read back. SQLite; PostgreSQL when CORVELLA_TEST_PG names a
// server.
#include "AziendaBench.h"

#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "production/AnalisiFabbisogni.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times a requirements analysis over generated bills together with reading its print rows, and
// beside it a hand-written floor of plain reads and inserts. prepara fills one company per engine,
// which the three forms and the floor share, so each completed round removes the lines it wrote.
// The analysis runs under the client name BENCH and the floor under GREZZA, which keeps their rows
// apart. Results go straight into the benchmark's counters, so a failed round reports none and
// main has only the companies to let go.
constexpr int Componenti = 2000;
constexpr int Distinte = 50;
constexpr int RigheDistinta = 2000;
constexpr int RigheRegistro = 1000000;

std::unique_ptr<AziendaBench> g_aziende[2];

QString componente(int i)
{
    return codiceBench("COMP", i, 5);
}

QString prodotto(int i)
{
    return codiceBench("PRD", i, 3);
}

AziendaBench *prepara(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_fabb"), [](AziendaBench &a) {
        DatabaseAzienda &db = *a.db;
        // One article list for both kinds: 1 to 2000 are the components and 2001 to 2050 the
        // products, so 2001 is product 1 and 2050 is product 50.
        const auto codice = [](int i) { return i <= Componenti ? componente(i) : prodotto(i - Componenti); };
        if (!riempiArticoliBench(db, Componenti + Distinte, codice)
            || !eseguiSql(db, QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Costo Standard\" = 1.5")))
            return false;
        // Deposits already in the company go first, so that exactly three remain, with the codes
        // that the stock and ledger rows below refer to.
        if (!eseguiSql(db, QStringLiteral("DELETE FROM \"Depositi\"")))
            return false;
        for (const char *d : {"000001", "000002", "000003"})
            if (!eseguiSql(db,
                           QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\", \"Proprietà "
                                          "merce\") VALUES (?, 'Deposito', 1)"),
                           {QString::fromLatin1(d)}))
                return false;
        // Each component in every bill once, in a different order per bill.
        if (!riempiDistinteBench(db, Distinte, RigheDistinta, prodotto, [](int p, int n) {
                // A bill's row numbers are 2000 in a row, so modulo 2000 they hit every component
                // once; this holds because RigheDistinta equals Componenti, and more rows would
                // repeat some. The 37 shifts the start: row 1 is component 39 in bill 1 and
                // component 76 in bill 2, while row 150 of bill 50 wraps round to component 1.
                return componente((p * 37 + n) % Componenti + 1);
            }))
            return false;
        if (!riempi(db,
                    QStringLiteral("Contabile Articoli"),
                    {QStringLiteral("Deposito"),
                     QStringLiteral("Codice Articolo"),
                     QStringLiteral("Lotto"),
                     QStringLiteral("Quantità Giacenza Iniziale"),
                     QStringLiteral("Quantità Ordinato"),
                     QStringLiteral("Quantità Impegnato")},
                    3 * Componenti,
                    [](int i) {
                        // The quotient picks the deposit and the remainder the component, so each
                        // pair occurs once: i = 2000 is component 2000 in deposit 000001, i = 2001
                        // is component 1 in 000002. Opening stock stays between 100 and 106, on
                        // order between 0 and 4, committed between 0 and 2.
                        return QVariantList{codiceBench("", (i - 1) / Componenti + 1, 6),
                                            componente((i - 1) % Componenti + 1),
                                            QStringLiteral(""),
                                            100 + i % 7,
                                            i % 5,
                                            i % 3};
                    }))
            return false;
        return riempi(db,
                      QStringLiteral("Movimenti Magazzino"),
                      {QStringLiteral("Numero Movimento"),
                       QStringLiteral("Numero Riga"),
                       QStringLiteral("Tipo documento"),
                       QStringLiteral("Deposito"),
                       QStringLiteral("Data Registrazione"),
                       QStringLiteral("Codice Articolo"),
                       QStringLiteral("Quantità")},
                      RigheRegistro,
                      [](int i) {
                          // Ten rows a movement, numbered 0 to 9: i = 10 is row 9 of movement 1
                          // and i = 11 is row 0 of movement 2, which makes 100,000 movements. Each
                          // component gets 500 rows, and as 3 and 2000 share no factor they fall
                          // in all three deposits.
                          return QVariantList{(i - 1) / 10 + 1,
                                              (i - 1) % 10,
                                              QStringLiteral("M"),
                                              codiceBench("", i % 3 + 1, 6),
                                              QDateTime(QDate(2025, 1, 1).addDays(i % 365), QTime(0, 0)),
                                              componente(i % Componenti + 1),
                                              1 + i % 4};
                      });
    });
}

QList<DistintaDaAnalizzare> elenco()
{
    QList<DistintaDaAnalizzare> l;
    // The raw benchmark multiplies the bill quantities by the same 2 that each entry carries here,
    // so change both together.
    for (int p = 1; p <= Distinte; ++p)
        l << DistintaDaAnalizzare{prodotto(p), 2, QString(), QString()};
    return l;
}

// The run per bill on one deposit or on all own-goods deposits, then the print's rows read
// (argument "forma": 0 the analysis, 1 on all deposits, 2 the production sheet).
void BM_AnalisiFabbisogni(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const int forma = int(state.range(1));
    OpzioniAnalisiFabbisogni o;
    o.depositoProdottiFiniti = QStringLiteral("000001");
    o.depositoComponenti = QStringLiteral("000001");
    // True for forms 1 and 2. The print's statement below is given the same flag, so that it reads
    // the lines in the way the run was asked to produce them.
    o.multideposito = forma != 0;
    int righe = 0;
    quint64 istruzioni = 0;
    const auto ms = mediaGiri(state, 1, [&](QElapsedTimer &) {
        const quint64 prima = IstruzioniEseguite();
        AnalisiFabbisogni analisi(db);
        if (!analisi.MakeDatiFabbisogno(QStringLiteral("BENCH"), elenco(), o).fatto())
            return saltaGiro(state, "the analysis failed");
        Query q(db);
        if (!q.esegui(AnalisiFabbisogni::Istruzione(forma == 2, o.multideposito, db.motore()),
                      {QStringLiteral("BENCH"), analisi.idEsecuzione()}))
            return saltaGiro(state, "the print's statement failed");
        righe = 0;
        while (q.next())
            ++righe;
        // The read is given up before the lines under it are removed, so no open cursor remains on
        // them during the removal.
        q.qt().finish();
        analisi.rimuovi();
        istruzioni = IstruzioniEseguite() - prima;
        return true;
    });
    if (!ms)
        return;
    state.counters["ms"] = *ms;
    state.counters["righe"] = righe;
    state.counters["istruzioni"] = double(istruzioni);
}

// The floor: the 50 bills read, the 100,000 lines written in one transaction, the components'
// progressives of the three deposits read, the lines read back and removed.
void BM_AnalisiFabbisogniGrezza(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    auto distinte = preparaGrezza(db,
                                  QStringLiteral("SELECT \"Codice componente\", \"Quantità\" FROM \"Distinte basi\" "
                                                 "WHERE \"Codice distinta\" = ? ORDER BY \"Numero riga\""));
    const QStringList colonne{QStringLiteral("ClientName"),
                              QStringLiteral("IDEsecuzione"),
                              QStringLiteral("Tipo articolo"),
                              QStringLiteral("Codice padre"),
                              QStringLiteral("Codice articolo"),
                              QStringLiteral("Utilizzo"),
                              QStringLiteral("Esistenza"),
                              QStringLiteral("Disponibilità")};
    const bool inBlocco = db.motore() == MotoreDb::Postgres;
    // Null on SQLite, where the rows go one by one through inserisci; it is dereferenced only
    // under the same inBlocco test.
    auto blocco = inBlocco ? preparaInserimentoInBlocco(db, QStringLiteral("Elaborazione analisi fabbisogni"), colonne)
                           : nullptr;
    auto inserisci = preparaGrezza(db,
                                   QStringLiteral("INSERT INTO \"Elaborazione analisi fabbisogni\" (\"ClientName\", "
                                                  "\"IDEsecuzione\", \"Tipo articolo\", \"Codice padre\", \"Codice "
                                                  "articolo\", \"Utilizzo\", \"Esistenza\", \"Disponibilità\") VALUES "
                                                  "(?, 1, 'C', ?, ?, ?, ?, ?)"));
    auto progressivi = preparaGrezza(db,
                                     QStringLiteral("SELECT \"Deposito\", \"Codice Articolo\", \"Quantità Giacenza "
                                                    "Iniziale\", \"Quantità Ordinato\", \"Quantità Impegnato\" FROM "
                                                    "\"Contabile Articoli\""));
    auto leggi = preparaGrezza(db,
                               QStringLiteral(
                                   "SELECT * FROM \"Elaborazione analisi fabbisogni\" WHERE \"ClientName\" = "
                                   "'GREZZA' ORDER BY \"Codice padre\", \"Codice articolo\""));
    auto cancella = preparaGrezza(db,
                                  QStringLiteral("DELETE FROM \"Elaborazione analisi fabbisogni\" WHERE \"ClientName\" "
                                                 "= 'GREZZA'"));
    const auto ms = mediaGiri(state, 1, [&](QElapsedTimer &) {
        QList<QVariantList> righe;
        righe.reserve(Distinte * RigheDistinta);
        for (int p = 1; p <= Distinte; ++p) {
            distinte->addBindValue(prodotto(p));
            if (!distinte->exec())
                return saltaGiro(state, "the raw read failed");
            // All 100,000 rows are gathered in memory before the first insert, so the reads of the
            // bills are finished when the transaction starts. The quantity is doubled as in
            // elenco; stock and availability are a fixed 100, as nothing is valued here.
            while (distinte->next())
                righe << QVariantList{QStringLiteral("GREZZA"),
                                      1,
                                      QStringLiteral("C"),
                                      prodotto(p),
                                      distinte->value(0),
                                      distinte->value(1).toDouble() * 2,
                                      100.0,
                                      100.0};
            distinte->finish();
        }
        if (!progressivi->exec())
            return saltaGiro(state, "the raw read failed");
        while (progressivi->next())
            benchmark::DoNotOptimize(progressivi->value(2));
        progressivi->finish();
        if (!db.iniziaTransazione())
            return saltaGiro(state, "no transaction");
        if (inBlocco) {
            // 100,000 rows in steps of 500 make 200 batches; mid would return a shorter last one
            // if the total were no multiple of 500.
            for (qsizetype i = 0; i < righe.size(); i += 500)
                if (!scriviInBlocco(db, *blocco, colonne, righe.mid(i, 500)))
                    return saltaGiro(state, "the raw write failed");
        } else {
            for (const QVariantList &r : std::as_const(righe)) {
                // Positions 1 and 2, the run number and the article type, are literals in the SQL,
                // so only the other six values are bound, in column order. Binding all eight would
                // not match the six placeholders.
                for (int c : {0, 3, 4, 5, 6, 7})
                    inserisci->addBindValue(r.at(c));
                if (!inserisci->exec())
                    return scritturaGrezzaFallita(state, {inserisci.get()});
            }
        }
        if (!db.confermaTransazione())
            return saltaGiro(state, "the commit failed");
        if (!leggi->exec())
            return saltaGiro(state, "the raw read failed");
        while (leggi->next())
            benchmark::DoNotOptimize(leggi->value(0));
        leggi->finish();
        // The right side runs only when the delete fails. The delete is inside the measured time,
        // like rimuovi in the analysis, and without it a repeat would read back the earlier lines
        // too, as every run uses the same GREZZA and run number 1.
        return cancella->exec() || scritturaGrezzaFallita(state, {cancella.get()});
    });
    if (!ms)
        return;
    state.counters["ms"] = *ms;
    state.counters["righe"] = Distinte * RigheDistinta;
}

void treForme(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"motore", "forma"});
    for (int m : {int(MotoreDb::Sqlite), int(MotoreDb::Postgres)})
        for (int f : {0, 1, 2})
            b->Args({m, f});
    // Wall time is used because PostgreSQL works in a process of its own, whose work this one's
    // CPU time would leave out.
    b->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_AnalisiFabbisogni)->Apply(treForme);
// By engine only: the floor's statements do not depend on the form, so one raw time stands beside
// all three.
BENCHMARK(BM_AnalisiFabbisogniGrezza)->Apply(suEntrambiIMotori);

} // namespace

int main(int argc, char **argv)
{
    return eseguiBenchmark(argc, argv, [] { lasciaAziende(g_aziende); });
}
