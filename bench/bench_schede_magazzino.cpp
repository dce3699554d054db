// The stock inquiries and prints on a ledger of 1,000,000 rows (20,000 items in 5 deposits, one
// and a half years): the item inquiry's first rows and its full fill of 100,000 rows, a year of
// stock cards, the movement print's fill of the whole ledger; each beside the raw time of the
// same reads (and inserts) prepared by hand. SQLite at full size; PostgreSQL (when
// CORVELLA_TEST_PG names a server) on a ledger of 200,000 rows, its times to be read five times.
#include "AziendaBench.h"

#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/OrdinamentoParallelo.h"
#include "core/db/Query.h"
#include "warehouse/MovimentiArticolo.h"
#include "warehouse/SchedeArticoli.h"
#include "warehouse/StampaMovimentiMagazzino.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int Articoli = 20000;
constexpr int Depositi = 5;
constexpr int Giorni = 548; // 1 July 2023 to 31 December 2024
const QDate Inizio(2023, 7, 1);

std::unique_ptr<AziendaBench> g_aziende[2];

int righeLedger(MotoreDb motore)
{
    return motore == MotoreDb::Sqlite ? 1000000 : 200000;
}

QString deposito(int d)
{
    return QStringLiteral("%1").arg(d, 6, 10, QLatin1Char('0'));
}

// Ledger row i of n: the days in order, the deposits and items in turn, one load in three.
QVariantList rigaLedger(int i, int n)
{
    // In 64 bits: past row 271,181 the product no longer fits an int, and a wrapped negative
    // code would name items the master does not hold (on no card).
    const int articolo = 1 + int(qint64(i) * 7919 % Articoli);
    const QDate data = Inizio.addDays(int(qint64(i) * Giorni / n));
    const bool carico = i % 3 == 0;
    const double quantita = 1 + i % 5;
    const double prezzo = 1.25 + i % 97;
    return {i / 10 + 1,
            i % 10,
            QStringLiteral("M"),
            data,
            i / 10 + 1,
            QString(),
            data,
            carico ? QStringLiteral("002") : QStringLiteral("001"),
            carico ? QStringLiteral("Carico") : QStringLiteral("Vendita"),
            deposito(1 + i % Depositi),
            carico ? QStringLiteral("F") : QStringLiteral("C"),
            QStringLiteral("000012"),
            codiceArticoloBench(articolo),
            QStringLiteral("Articolo %1").arg(articolo),
            QStringLiteral("PZ"),
            quantita,
            1,
            prezzo,
            QStringLiteral("022"),
            quantita * prezzo};
}

AziendaBench *prepara(MotoreDb motore)
{
    auto &a = g_aziende[int(motore)];
    if (a)
        return a->pronta ? a.get() : nullptr;
    a = std::make_unique<AziendaBench>();
    if (!a->crea(motore, QStringLiteral("corvella_bench_schede_magazzino")))
        return nullptr;
    DatabaseAzienda &db = *a->db;
    const int n = righeLedger(motore);
    QElapsedTimer t;
    t.start();
    bool ok = preparaAziendaDocumenti(db, Articoli)
              && eseguiSql(db,
                           QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione "
                                          "Causale\", \"controparte\", \"Funzionamento\", \"Qta Carichi\", \"Valore "
                                          "Carichi\") VALUES ('002', 'Carico', 'F', 'N', '+', '+')"))
              && eseguiSql(db, QStringLiteral("DELETE FROM \"Depositi\""));
    for (int d = 1; ok && d <= Depositi; ++d)
        ok = eseguiSql(db,
                       QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\", \"Proprietà merce\") "
                                      "VALUES (?, ?, 1)"),
                       {deposito(d), QStringLiteral("Deposito %1").arg(d)});
    ok = ok
         && riempi(
             db,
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
              QStringLiteral("moltiplicatore"),
              QStringLiteral("Prezzo Unitario"),
              QStringLiteral("Codice IVA"),
              QStringLiteral("IMPORTO")},
             n,
             [n](int i) { return rigaLedger(i, n); },
             0);
    if (!ok)
        return nullptr;
    a->analizza();
    std::fprintf(stderr, "ledger of %d rows made in %.1f s\n", n, t.elapsed() / 1000.0);
    a->pronta = true;
    return a.get();
}

AziendaBench *apri(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (a) {
        impostaSessioneDocumenti();
        if (!apriNellaSessione(*a)) {
            state.SkipWithError("the session did not open");
            return nullptr;
        }
    }
    return a;
}

// The inquiry of deposit 000001 over a third of the span: 100,000 rows at full size.
FiltroMovimentiArticolo filtroPieno()
{
    FiltroMovimentiArticolo f;
    f.daDeposito = f.aDeposito = deposito(1);
    f.daData = Inizio;
    f.aData = Inizio.addDays(Giorni * 100000 / 200000 - 1);
    return f;
}

// The raw read of a statement: prepared once, values bound, every column of `fino` rows read
// (all rows when 0).
bool leggiGrezza(QSqlQuery &q, const QVariantList &valori, int fino, int &righe)
{
    for (const QVariant &v : valori)
        q.addBindValue(v);
    if (!q.exec())
        return false;
    righe = 0;
    const int colonne = q.record().count();
    while (q.next()) {
        for (int c = 0; c < colonne; ++c)
            benchmark::DoNotOptimize(q.value(c));
        if (++righe == fino)
            break;
    }
    q.finish();
    return true;
}

// Each row of an executed statement, its columns, passed to `scrivi`: straight from the reading
// on SQLite; on a server, whose connection runs one statement at a time, once read whole.
template<class Scrivi>
bool perOgniRiga(DatabaseAzienda &db, QSqlQuery &q, Scrivi &&scrivi)
{
    const int colonne = q.record().count();
    const auto riga = [&] {
        QVariantList r;
        r.reserve(colonne);
        for (int c = 0; c < colonne; ++c)
            r.append(q.value(c));
        return r;
    };
    if (db.motore() == MotoreDb::Sqlite) {
        while (q.next())
            if (!scrivi(riga()))
                return false;
        q.finish();
        return true;
    }
    QList<QVariantList> lette;
    while (q.next())
        lette.append(riga());
    q.finish();
    for (const QVariantList &r : lette)
        if (!scrivi(r))
            return false;
    return true;
}

// The inquiry unfiltered (arg 0: its first ten rows, what the grid shows first) and the full
// fill of deposit 000001 over a third of the span (arg 1).
void BM_InterrogazioneMovimenti(benchmark::State &state)
{
    AziendaBench *a = apri(state);
    if (!a)
        return;
    const bool piena = state.range(1) == 1;
    const FiltroMovimentiArticolo f = piena ? filtroPieno() : FiltroMovimentiArticolo{};
    MovimentiArticolo motore(*a->db);
    int righe = 0;
    for (auto _ : state) {
        righe = 0;
        TotaliMovimentiArticolo totali;
        if (!motore.leggi(
                f, [&](const RigaMovimentoArticolo &) { return ++righe < 10 || piena; }, totali))
            return state.SkipWithError("the inquiry failed");
        benchmark::DoNotOptimize(totali.qtaCarichi);
    }
    state.counters["righe"] = righe;
}

// The inquiry's statement by hand: the same ten rows, or the same rows to the end.
void BM_InterrogazioneMovimentiGrezza(benchmark::State &state)
{
    AziendaBench *a = apri(state);
    if (!a)
        return;
    const bool piena = state.range(1) == 1;
    QVariantList valori;
    const QString sql = MovimentiArticolo(*a->db).sql(piena ? filtroPieno() : FiltroMovimentiArticolo{}, valori);
    auto q = preparaGrezza(*a->db, sql);
    int righe = 0;
    for (auto _ : state)
        if (!leggiGrezza(*q, valori, piena ? 0 : 10, righe))
            return state.SkipWithError("the raw statement failed");
    state.counters["righe"] = righe;
}

// The sorts' helper threads of a run (argument "thread": -1 as the program chooses, 0 none),
// back to the program's choice at the end.
struct ThreadDellaProva
{
    explicit ThreadDellaProva(const benchmark::State &state)
    {
        OrdinamentoParallelo::ThreadImposti = int(state.range(1));
    }
    ~ThreadDellaProva() { OrdinamentoParallelo::ThreadImposti = -1; }
};

// A year of stock cards of every item in every deposit (test run: no marks), one transaction.
void BM_SchedeArticoliAnno(benchmark::State &state)
{
    AziendaBench *a = apri(state);
    if (!a)
        return;
    const ThreadDellaProva thread(state);
    SchedeArticoli schede(*a->db);
    SelezioneSchede s;
    s.da = QDate(2024, 1, 1);
    s.a = QDate(2024, 12, 31);
    const quint64 prima = IstruzioniEseguite();
    for (auto _ : state)
        if (!schede.MakeSchede(QStringLiteral("BENCH"), s))
            return state.SkipWithError("the cards failed");
    state.counters["istruzioni"] = double(IstruzioniEseguite() - prima) / double(state.iterations());
    Query q(*a->db);
    if (q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"ClientName\" = 'BENCH'")
                     .arg(SchedeArticoli::Tabella),
                 {})
        && q.next())
        state.counters["righe"] = double(q.valore(0).toLongLong());
    // What the cards must hold: the year's rows and a brought-forward line per item and deposit.
    if (q.esegui(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT \"Deposito\" || '/' || \"Codice Articolo\") FROM "
                                "\"Movimenti Magazzino\" WHERE \"Data Registrazione\" >= ? AND \"Data "
                                "Registrazione\" < ?"),
                 {s.da, s.a.addDays(1)})
        && q.next())
        state.counters["righe_attese"] = double(q.valore(0).toLongLong() + q.valore(1).toLongLong());
    if (state.counters["righe"].value != state.counters["righe_attese"].value)
        state.SkipWithError("the cards do not hold the ledger's lines");
}

// The cards' reads by hand (per deposit: the balances before the year, the year's rows in
// order) and the same number of lines inserted by a raw prepared statement, in one transaction.
void BM_SchedeArticoliAnnoGrezza(benchmark::State &state)
{
    AziendaBench *a = apri(state);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const QString unione = QStringLiteral(
        " FROM \"Movimenti Magazzino\" m LEFT JOIN \"Causali di Magazzino\" c ON c.\"Codice Causale\" = "
        "m.\"Causale Magazzino\" WHERE m.\"Deposito\" = ? AND m.\"Data Registrazione\" ");
    auto saldi = preparaGrezza(db,
                               QStringLiteral("SELECT m.\"Codice Articolo\", SUM(m.\"Quantità\"), "
                                              "SUM(m.\"IMPORTO\")")
                                   + unione + QStringLiteral("< ? GROUP BY m.\"Codice Articolo\""));
    auto periodo = preparaGrezza(db,
                                 QStringLiteral("SELECT m.\"Codice Articolo\", m.\"Numero Movimento\", "
                                                "m.\"Numero Riga\", m.\"Data Registrazione\", m.\"Quantità\", "
                                                "m.\"IMPORTO\", m.\"Numero\", m.\"Serie\", m.\"Causale Magazzino\", "
                                                "c.\"Descrizione Causale\"")
                                     + unione
                                     + QStringLiteral(">= ? AND m.\"Data Registrazione\" < ? ORDER BY "
                                                      "m.\"Codice Articolo\", m.\"Data Registrazione\", "
                                                      "m.\"Numero\", m.\"Numero Movimento\", m.\"Numero Riga\""));
    auto scrivi = preparaGrezza(
        db,
        QStringLiteral("INSERT INTO \"%1\" (\"ClientName\", \"Progressivo\", \"Deposito\", \"Codice Articolo\", "
                       "\"Data Registrazione\", \"Quantità\", \"Valore\", \"Numero\", \"Serie\", \"Causale "
                       "Magazzino\", \"Descrizione Causale\", \"Carichi\", \"Scarichi\", \"SaldoQuantità\") VALUES "
                       "('GREZZA', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(SchedeArticoli::Tabella));
    const QDateTime da(QDate(2024, 1, 1), QTime(0, 0)), a2025(QDate(2025, 1, 1), QTime(0, 0));
    qint64 linee = 0;
    for (auto _ : state) {
        if (!eseguiSql(db,
                       QStringLiteral("DELETE FROM \"%1\" WHERE \"ClientName\" = 'GREZZA'").arg(SchedeArticoli::Tabella))
            || !db.iniziaTransazione())
            return state.SkipWithError("the raw round could not start");
        linee = 0;
        for (int d = 1; d <= Depositi; ++d) {
            int righe = 0;
            if (!leggiGrezza(*saldi, {deposito(d), da}, 0, righe))
                return state.SkipWithError("the raw balances failed");
            periodo->addBindValue(deposito(d));
            periodo->addBindValue(da);
            periodo->addBindValue(a2025);
            if (!periodo->exec())
                return state.SkipWithError("the raw period failed");
            if (!perOgniRiga(db, *periodo, [&](const QVariantList &r) {
                    const QVariantList v{++linee,
                                         deposito(d),
                                         r.at(0),
                                         r.at(3),
                                         r.at(4),
                                         r.at(5),
                                         r.at(6),
                                         r.at(7),
                                         r.at(8),
                                         r.at(9),
                                         r.at(4),
                                         0,
                                         r.at(4)};
                    for (const QVariant &x : v)
                        scrivi->addBindValue(x);
                    return scrivi->exec();
                }))
                return (void) scritturaGrezzaFallita(state, {scrivi.get()});
        }
        if (!db.confermaTransazione())
            return state.SkipWithError("the raw round did not commit");
    }
    state.counters["righe"] = double(linee);
}

// The movement print's fill of the whole ledger into the workstation's rows, one transaction.
void BM_StampaMovimentiRiempimento(benchmark::State &state)
{
    AziendaBench *a = apri(state);
    if (!a)
        return;
    const ThreadDellaProva thread(state);
    StampaMovimentiMagazzino stampa(*a->db);
    TotaliStampaMovimenti totali;
    const quint64 prima = IstruzioniEseguite();
    for (auto _ : state)
        if (stampa.elabora(QStringLiteral("BENCH"), {}, {}, totali) != StampaMovimentiMagazzino::Esito::Fatto)
            return state.SkipWithError("the fill failed");
    state.counters["istruzioni"] = double(IstruzioniEseguite() - prima) / double(state.iterations());
    state.counters["righe"] = totali.righe;
}

// The print's statement read by hand and each row inserted by a raw prepared statement with
// the same 27 columns, in one transaction.
void BM_StampaMovimentiRiempimentoGrezzo(benchmark::State &state)
{
    AziendaBench *a = apri(state);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    QVariantList valori;
    const QString sql = StampaMovimentiMagazzino(db).sql({}, valori);
    auto leggi = preparaGrezza(db, sql);
    auto scrivi = preparaGrezza(
        db,
        QStringLiteral(
            "INSERT INTO \"%1\" (\"Progressivo Riga\", \"ClientName\", \"Deposito\", \"Descrizione Deposito\", "
            "\"Codice Articolo\", \"Codice Composito\", \"Descrizione Articolo\", \"Descrizione Articolo 2\", "
            "\"lotto\", \"Data Registrazione\", \"Numero\", \"Serie\", \"Numero Riga\", \"Data Documento\", "
            "\"Causale Magazzino\", \"Descrizione Causale\", \"Stringa Storno\", \"Tipo cli/for\", \"Codice "
            "Cliente\", \"Ragione Sociale\", \"Unita Misura\", \"Quantità\", \"valore\", \"Codice IVA\", \"tipo\", "
            "\"QuantitàMov\", \"ValoreMov\") VALUES (?, 'GREZZA', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(StampaMovimentiMagazzino::Tabella));
    int righe = 0;
    for (auto _ : state) {
        if (!eseguiSql(db,
                       QStringLiteral("DELETE FROM \"%1\" WHERE \"ClientName\" = 'GREZZA'")
                           .arg(StampaMovimentiMagazzino::Tabella))
            || !db.iniziaTransazione())
            return state.SkipWithError("the raw round could not start");
        for (const QVariant &v : valori)
            leggi->addBindValue(v);
        if (!leggi->exec())
            return state.SkipWithError("the raw read failed");
        righe = 0;
        // The kinds of the 25 values after the row number and the workstation: text, date, number.
        static const char Tipi[] = "tttttttDNtNDtttttttNNttNN";
        if (!perOgniRiga(db, *leggi, [&](const QVariantList &r) {
                // A text, a date and a number of the row read stand for the print's own values.
                int testo = 0, data = 0, numero = 0;
                for (int c = 0; c < r.size(); ++c) {
                    const int t = r.at(c).typeId();
                    if (t == QMetaType::QString && r.at(testo).typeId() != QMetaType::QString)
                        testo = c;
                    else if ((t == QMetaType::QDateTime || t == QMetaType::QDate)
                             && r.at(data).typeId() != QMetaType::QDateTime && r.at(data).typeId() != QMetaType::QDate)
                        data = c;
                    else if ((t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong)
                             && r.at(numero).typeId() != QMetaType::Double && r.at(numero).typeId() != QMetaType::Int
                             && r.at(numero).typeId() != QMetaType::LongLong)
                        numero = c;
                }
                scrivi->addBindValue(++righe);
                for (int c = 0; c < 25; ++c)
                    scrivi->addBindValue(r.at(Tipi[c] == 't' ? testo : Tipi[c] == 'D' ? data : numero));
                return scrivi->exec();
            }))
            return (void) scritturaGrezzaFallita(state, {scrivi.get()});
        if (!db.confermaTransazione())
            return state.SkipWithError("the raw round did not commit");
    }
    state.counters["righe"] = righe;
}

void inchiesta(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"motore", "piena"})
        ->ArgsProduct({{int(MotoreDb::Sqlite), int(MotoreDb::Postgres)}, {0, 1}})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
}

void lunga(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"motore"})
        ->Args({int(MotoreDb::Sqlite)})
        ->Args({int(MotoreDb::Postgres)})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

// The fills that sort: on SQLite with the program's helper threads and without; CPU time of
// the whole process (the helpers' included).
void lungaOrdinata(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"motore", "thread"})
        ->Args({int(MotoreDb::Sqlite), -1})
        ->Args({int(MotoreDb::Sqlite), 0})
        ->Args({int(MotoreDb::Postgres), -1})
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->Iterations(1);
}

BENCHMARK(BM_InterrogazioneMovimenti)->Apply(inchiesta);
BENCHMARK(BM_InterrogazioneMovimentiGrezza)->Apply(inchiesta);
BENCHMARK(BM_SchedeArticoliAnno)->Apply(lungaOrdinata);
BENCHMARK(BM_SchedeArticoliAnnoGrezza)->Apply(lunga);
BENCHMARK(BM_StampaMovimentiRiempimento)->Apply(lungaOrdinata);
BENCHMARK(BM_StampaMovimentiRiempimentoGrezzo)->Apply(lunga);

} // namespace

int main(int argc, char **argv)
{
    return eseguiBenchmark(argc, argv, [] { lasciaAziende(g_aziende); });
}
