// Production: a released order of 500 materials paid in with the stock check (501 load and 500
// unload rows with their progressives, the order completed), and 20 products of 100 components
// each loaded straight from their bills (explosion, valuation, 20 x 101 load and unload rows);
// beside each the raw time of the same inserts and progressive updates prepared by hand.
// SQLite; PostgreSQL when CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"

#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "production/clsODP.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times production postings made through clsODP and, beside them, ledger writes of like shape sent
// by plain prepared statements, so the gap shows what the engine itself costs. All four benchmarks
// share one company per database engine, filled by prepara and kept in g_aziende, and their rounds
// add rows to it. mediaGiri runs the rounds, and its result becomes the counter "ms" next to the
// row count in "righe"; without a result both stay unset.
constexpr int Materiali = 500;
constexpr int Prodotti = 20;
// Must not exceed Materiali: a product's components are consecutive numbers taken modulo
// Materiali, so a larger value would put the same component in a bill twice.
constexpr int ComponentiProdotto = 100;

std::unique_ptr<AziendaBench> g_aziende[2];

QString componente(int i)
{
    return codiceBench("COMP", i, 4);
}

QString prodotto(int i)
{
    return codiceBench("PRD", i, 2);
}

AziendaBench *prepara(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_odp"), [](AziendaBench &a) {
        DatabaseAzienda &db = *a.db;
        // Numbers 1 to 500 become components and 501 to 520 products, so 501 gives prodotto(1) and
        // 520 gives prodotto(20).
        const auto codice = [](int i) { return i <= Materiali ? componente(i) : prodotto(i - Materiali); };
        if (!riempiArticoliBench(db, Materiali + Prodotti, codice))
            return false;
        if (!eseguiSql(db, QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Costo Standard\" = 1.5")))
            return false;
        // Causale 100 adds to the load columns, 200 to the unload ones, and the engine benchmarks
        // name these codes in their options. Column names cannot be bound as values, so arg puts
        // them into the text.
        for (const auto &[c, q, v] :
             {std::tuple{"100", "Qta Carichi", "Valore Carichi"}, std::tuple{"200", "Qta Scarichi", "Valore Scarichi"}})
            if (!eseguiSql(db,
                           QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione "
                                          "Causale\", \"%1\", \"%2\") VALUES (?, 'Produzione', '+', '+')")
                               .arg(QString::fromLatin1(q), QString::fromLatin1(v)),
                           {QString::fromLatin1(c)}))
                return false;
        // Plenty of stock of every component in the components deposit.
        if (!riempi(db,
                    QStringLiteral("Contabile Articoli"),
                    {QStringLiteral("Deposito"),
                     QStringLiteral("Codice Articolo"),
                     QStringLiteral("Lotto"),
                     QStringLiteral("Quantità Giacenza Iniziale")},
                    Materiali,
                    [](int i) {
                        // The deposit has to be the one given as depositoComponenti below; the raw
                        // update finds this row by deposit, item and lot.
                        return QVariantList{QStringLiteral("000002"), componente(i), QStringLiteral(""), 1e9};
                    }))
            return false;
        // Product 1 takes components 39 to 138. Product 13 passes the end: n = 19 gives 481 + 19 =
        // 500, which wraps to component 1. Neighbouring products start 37 apart and share 63
        // components. BM_CaricoProduzioneGrezzo repeats this formula and must change with it.
        return riempiDistinteBench(db, Prodotti, ComponentiProdotto, prodotto, [](int p, int n) {
            return componente((p * 37 + n) % Materiali + 1);
        });
    });
}

// Lists all 500 components as materials instead of the 100 in the product's bill. Each round asks
// for a new order, because the pay-in completes the one it gets.
OrdineProduzione ordine()
{
    OrdineProduzione o;
    o.testata.codicePadre = prodotto(1);
    o.testata.quantita = 10;
    o.testata.stato = ODPRilasciato;
    o.testata.depositoProdottiFiniti = QStringLiteral("000001");
    o.testata.depositoComponenti = QStringLiteral("000002");
    // Quantities cycle through 2, 3, 4, 1 as i grows. The braces fill each material by position,
    // so a field added or moved in its type would shift these values.
    for (int i = 1; i <= Materiali; ++i)
        o.materiali.append({componente(i),
                            {},
                            {},
                            QStringLiteral("PZ"),
                            double(1 + i % 4),
                            0,
                            2.5,
                            QStringLiteral("C"),
                            QStringLiteral("S"),
                            0});
    return o;
}

// The engine: the order saved beforehand (not timed), then paid in with the stock check.
void BM_VersamentoOrdine(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    Sessione::corrente().IdPostazione = QStringLiteral("BENCH");
    clsODP s(*a->db);
    int righe = 0;
    const auto ms = mediaGiri(state, 5, [&](QElapsedTimer &cronometro) {
        OrdineProduzione o = ordine();
        if (s.Salva(o, 1, false) != clsODP::Esito::Salvato)
            return saltaGiro(state, "the order was not saved");
        OpzioniVersamento opz;
        opz.bloccaGiacenzaZero = true;
        opz.dataRegistrazione = QDate(2026, 5, 4);
        opz.causaleCarico = QStringLiteral("100");
        opz.causaleScarico = QStringLiteral("200");
        // Drops the time spent building and saving the order. Anything placed after this line
        // counts as pay-in.
        cronometro.restart();
        const auto e = s.VersaProduzione(o, opz, 1, true);
        if (!e.fatto()) {
            std::fprintf(stderr,
                         "%d %s %s\n",
                         int(e.stato),
                         qPrintable(e.messaggio),
                         qPrintable(a->db->ultimoErrore().descrizione));
            return saltaGiro(state, "the pay-in failed");
        }
        righe = e.righeCarico + e.righeScarico;
        return true;
    });
    if (!ms)
        return;
    state.counters["ms"] = *ms;
    state.counters["righe"] = righe;
}

// The raw floor of a batch of ledger rows: every row inserted and its progressive row updated
// (one statement each on SQLite; on a server the rows in one statement), in one transaction.
bool scriviGrezzo(DatabaseAzienda &db, int numero, const QList<std::pair<QString, bool>> &righe)
{
    const bool server = db.motore() == MotoreDb::Postgres;
    const QStringList colonne{QStringLiteral("Numero Movimento"),
                              QStringLiteral("Numero Riga"),
                              QStringLiteral("Tipo documento"),
                              QStringLiteral("Deposito"),
                              QStringLiteral("Causale Magazzino"),
                              QStringLiteral("Codice Articolo"),
                              QStringLiteral("Quantità"),
                              QStringLiteral("IMPORTO"),
                              QStringLiteral("Prezzo Unitario")};
    // Kept across calls, so each engine prepares its statements once for both raw benchmarks. They
    // stay tied to the database of the first call, so an engine must keep the same company for the
    // whole run. Only the server uses the block insert, hence its single slot.
    static std::unique_ptr<QSqlQuery> inserisci[2], blocco, aggiorna[2];
    const int m = int(db.motore());
    if (!inserisci[m]) {
        QStringList n;
        for (const auto &c : colonne)
            n << QLatin1Char('"') + c + QLatin1Char('"');
        inserisci[m] = preparaGrezza(db,
                                     QStringLiteral("INSERT INTO \"Movimenti Magazzino\" (%1) VALUES (%2)")
                                         .arg(n.join(QLatin1Char(',')),
                                              QStringList(colonne.size(), QStringLiteral("?")).join(QLatin1Char(','))));
        // COALESCE turns a NULL progressive into 0, since NULL plus a number would stay NULL.
        // Loads and unloads share this statement.
        aggiorna[m] = preparaGrezza(db,
                                    QStringLiteral("UPDATE \"Contabile Articoli\" SET \"Quantità Scarichi\" = "
                                                   "COALESCE(\"Quantità Scarichi\", 0) + ?, \"Valore Scarichi\" = "
                                                   "COALESCE(\"Valore Scarichi\", 0) + ? WHERE \"Deposito\" = ? AND "
                                                   "\"Codice Articolo\" = ? AND \"Lotto\" = ''"));
        if (server)
            blocco = preparaInserimentoInBlocco(db, QStringLiteral("Movimenti Magazzino"), colonne);
    }
    if (!db.iniziaTransazione())
        return false;
    QList<QVariantList> valori;
    int riga = 0;
    for (const auto &[articolo, carico] : righe) {
        // Loads go under numero and unloads under numero + 1, which is why callers advance by two.
        // The row number runs on across both: in the first order batch the product is row 0 of
        // 5000002 and the components are rows 1 to 500 of 5000003.
        valori.append({numero + (carico ? 0 : 1),
                       riga++,
                       QStringLiteral("M"),
                       carico ? QStringLiteral("000001") : QStringLiteral("000002"),
                       carico ? QStringLiteral("100") : QStringLiteral("200"),
                       articolo,
                       2.0,
                       50000,
                       2.5});
        // Bound in the order of the placeholders: quantity, value (2.0 at 2.5 makes 5.0), deposit,
        // item. The deposit repeats the choice made for the ledger row.
        aggiorna[m]->addBindValue(2.0);
        aggiorna[m]->addBindValue(5.0);
        aggiorna[m]->addBindValue(carico ? QStringLiteral("000001") : QStringLiteral("000002"));
        aggiorna[m]->addBindValue(articolo);
        if (!aggiorna[m]->exec())
            return false;
        // SQLite writes the row at once; for a server it waits in valori for the single statement
        // after the loop.
        if (!server) {
            for (const auto &v : valori.last())
                inserisci[m]->addBindValue(v);
            if (!inserisci[m]->exec())
                return false;
        }
    }
    if (server && !scriviInBlocco(db, *blocco, colonne, valori))
        return false;
    return db.confermaTransazione();
}

void BM_VersamentoOrdineGrezzo(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    QList<std::pair<QString, bool>> righe{{prodotto(1), true}};
    for (int i = 1; i <= Materiali; ++i)
        righe.append({componente(i), false});
    // The other raw benchmark starts from 6000000, which keeps the movement numbers of the two
    // apart.
    int numero = 5000000;
    const auto ms = mediaGiri(state, 5, [&](QElapsedTimer &) {
        numero += 2;
        if (!scriviGrezzo(*a->db, numero, righe))
            return saltaGiro(state, "a raw write failed");
        return true;
    });
    if (!ms)
        return;
    state.counters["ms"] = *ms;
    state.counters["righe"] = righe.size();
}

// The engine: 20 products of 100 components exploded, valued and loaded in one transaction.
void BM_CaricoProduzione(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    Sessione::corrente().IdPostazione = QStringLiteral("BENCH");
    clsODP s(*a->db);
    QList<ProdottoDaCaricare> prodotti;
    for (int p = 1; p <= Prodotti; ++p)
        prodotti.append({prodotto(p), 5, {}, {}});
    // Options and product list serve every round, so they are set up once. With no preparation
    // left inside the round, the stopwatch needs no restart.
    OpzioniCaricoProduzione opz;
    opz.causaleCarico = QStringLiteral("100");
    opz.causaleScarico = QStringLiteral("200");
    opz.depositoProdottiFiniti = QStringLiteral("000001");
    opz.depositoComponenti = QStringLiteral("000002");
    opz.dataRegistrazione = QDate(2026, 5, 4);
    int righe = 0;
    const auto ms = mediaGiri(state, 3, [&](QElapsedTimer &) {
        const auto e = s.CaricoProduzione(prodotti, opz);
        if (!e.fatto())
            return saltaGiro(state, "the load failed");
        righe = e.righeCarico + e.righeScarico;
        return true;
    });
    if (!ms)
        return;
    state.counters["ms"] = *ms;
    state.counters["righe"] = righe;
}

void BM_CaricoProduzioneGrezzo(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    QList<std::pair<QString, bool>> righe;
    // Each product is followed by its components: 20 groups of 101 rows, 2020 in all. Product 2
    // starts with component 74 + 1 + 1 = 76.
    for (int p = 1; p <= Prodotti; ++p) {
        righe.append({prodotto(p), true});
        for (int n = 1; n <= ComponentiProdotto; ++n)
            righe.append({componente((p * 37 + n) % Materiali + 1), false});
    }
    int numero = 6000000;
    const auto ms = mediaGiri(state, 3, [&](QElapsedTimer &) {
        numero += 2;
        if (!scriviGrezzo(*a->db, numero, righe))
            return saltaGiro(state, "a raw write failed");
        return true;
    });
    if (!ms)
        return;
    state.counters["ms"] = *ms;
    state.counters["righe"] = righe.size();
}

BENCHMARK(BM_VersamentoOrdine)->Apply(suEntrambiIMotori);
BENCHMARK(BM_VersamentoOrdineGrezzo)->Apply(suEntrambiIMotori);
BENCHMARK(BM_CaricoProduzione)->Apply(suEntrambiIMotori);
BENCHMARK(BM_CaricoProduzioneGrezzo)->Apply(suEntrambiIMotori);

} // namespace

int main(int argc, char **argv)
{
    // The companies are globals; releasing them through this callback avoids leaving it to
    // destructors that run after main has returned.
    return eseguiBenchmark(argc, argv, [] { lasciaAziende(g_aziende); });
}
