#pragma once

#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

// What the benchmarks share: a company database made from the template, filled in blocks of
// rows, the raw statements they are measured against, and the run on both engines.

// A company database in a temporary program folder (CORVELLA_HOME names it): a SQLite file, or
// a new PostgreSQL database on the server named by CORVELLA_TEST_PG, dropped again at the end.
struct AziendaBench
{
    AziendaBench() = default;
    AziendaBench(const AziendaBench &) = delete;
    AziendaBench &operator=(const AziendaBench &) = delete;
    virtual ~AziendaBench();

    // Creates and opens the database ("<nome>_<pid>" on PostgreSQL); false when the engine is
    // not at hand or the template fails (the reason on stderr).
    bool crea(MotoreDb motore, const QString &nome);
    // Fresh planner statistics after the filling (PostgreSQL).
    void analizza();

    std::unique_ptr<QTemporaryDir> cartella;
    ParametriConnessione parametri;
    std::unique_ptr<DatabaseAzienda> db;
    bool pronta = false;
};

// Inserts rows da..da+n-1 of a table in one transaction: one prepared row at a time on SQLite,
// several hundred per statement elsewhere.
bool riempi(DatabaseAzienda &db,
            const QString &tabella,
            const QStringList &colonne,
            int n,
            const std::function<QVariantList(int)> &riga,
            int da = 1);

// A statement on the company, bound to `valori`; false after the reason on stderr.
bool eseguiSql(DatabaseAzienda &db, const QString &sql, const QVariantList &valori = {});

// The code of item i of the document company (ART0001...).
QString codiceArticoloBench(int i);
// `prefisso` and the number zero-filled to `cifre` digits (COMP0001, PRD01).
QString codiceBench(const char *prefisso, int i, int cifre);
// Bills of products 1..prodotti of `righe` rows each: row n of product p names the component
// `componente(p, n)` with quantity 1 + n % 3, unit "PZ", kinds "S" and "S", no scrap.
bool riempiDistinteBench(DatabaseAzienda &db,
                         int prodotti,
                         int righe,
                         const std::function<QString(int)> &prodotto,
                         const std::function<QString(int, int)> &componente);
// Items 1..n of a bench company: code `codice(i)`, description "Articolo i", unit "PZ", VAT "022".
bool riempiArticoliBench(DatabaseAzienda &db, int n, QString (*codice)(int) = codiceArticoloBench);

// The company the document and movement benchmarks work in: the company row (invoice causal
// "001", standard VAT "022", deposit "000001"), VAT "022" at 22 %, the causal "001" that unloads
// to a customer ("Vendita"), the customer "000012" and `articoli` items ART0001... (unit "PZ",
// VAT "022"). False after the reason on stderr.
bool preparaAziendaDocumenti(DatabaseAzienda &db, int articoli);
// That company as the invoice prints find it: the firm named "Ditta Esempio Srl", the customer
// with an address in Bologna.
bool preparaAziendaStampe(DatabaseAzienda &db, int articoli);

// A statement prepared once by hand, forward only, for the raw rates the functions are
// measured against.
std::unique_ptr<QSqlQuery> preparaGrezza(DatabaseAzienda &db, const QString &sql);
// The raw INSERT of every column of `modello` into `tabella`, prepared once.
std::unique_ptr<QSqlQuery> preparaInserimentoGrezzo(DatabaseAzienda &db,
                                                    const QString &tabella,
                                                    const QSqlRecord &modello);

// PostgreSQL: the raw INSERT of any number of rows of `colonne` into `tabella` in one statement,
// the rows bound as one value (scriviInBlocco), as the engine's set writes send them: the floor
// a server's batch is judged against.
std::unique_ptr<QSqlQuery> preparaInserimentoInBlocco(DatabaseAzienda &db,
                                                      const QString &tabella,
                                                      const QStringList &colonne);
// Runs it for `righe` (values in the order of its columns); false after the reason on stderr.
bool scriviInBlocco(DatabaseAzienda &db, QSqlQuery &q, const QStringList &colonne, const QList<QVariantList> &righe);
// The column names of a record read back, in its order.
QStringList colonneDi(const QSqlRecord &r);

// The session opened on the company, as the windows find it; false when it does not open.
bool apriNellaSessione(const AziendaBench &a);

// What the runs measured, by engine and name, for the comparisons printed at the end.
class MisureBench
{
public:
    // The run's counter `nome` set to `valore`, kept under `nome`.
    void registra(benchmark::State &state, const std::string &nome, double valore);
    // The same, kept under "prova/nome".
    void registra(benchmark::State &state, const std::string &prova, const std::string &nome, double valore);
    // Kept under `nome`, with no counter.
    void metti(const benchmark::State &state, const std::string &nome, double valore);
    bool misurata(int motore, const std::string &nome) const;
    // 0 when the engine's runs did not measure it.
    double valore(int motore, const std::string &nome) const;
    bool vuota(int motore) const { return m_valori[motore].empty(); }

private:
    std::map<std::string, double> m_valori[2];
};

// a over b, 0 when b is nothing.
double rapportoMisure(double a, double b);
// When both engines measured `nome`: "PostgreSQL beside SQLite: <che>: SQLite x ms, PostgreSQL y
// ms, ratio z" on a line of its own.
void stampaMotoriAffiancati(const MisureBench &misure, const std::string &nome, const char *che);
// The engine's name in the printed comparisons.
const char *nomeMotore(int motore);

// SQLite and PostgreSQL (argument "motore"), one timed run each, in milliseconds of wall time.
void suEntrambiIMotori(benchmark::internal::Benchmark *b);
// The same at a quarter, half and the whole of a batch of `piena` (argument "misura"), to show
// that the time grows in line with the batch.
void suEntrambiIMotoriATreMisure(benchmark::internal::Benchmark *b, int piena);

// The benchmarks' main: runs them, then `fine` lets the companies go (their databases dropped)
// while the application still stands (a QCoreApplication, unless the caller made its own).
int eseguiBenchmark(int argc, char **argv, const std::function<void()> &fine);

// The company of one engine, made and filled once for all its runs: `riempi(azienda)` fills it
// (false: that engine has none), then the planner's statistics are refreshed.
template<class A, class F>
A *aziendaUnaVolta(std::unique_ptr<A> &a, MotoreDb motore, const QString &nome, F &&riempi)
{
    if (a)
        return a->pronta ? a.get() : nullptr;
    a = std::make_unique<A>();
    if (!a->crea(motore, nome) || !riempi(*a))
        return nullptr;
    a->analizza();
    a->pronta = true;
    return a.get();
}

// The session's company as the document benches work in it: amounts and prices with two
// decimals, no lots.
void impostaSessioneDocumenti();

// The session's connection closed, before the companies' databases are dropped.
void chiudiSessioneBench();

// The end of a run over the companies: the session lets go of them, then their databases go.
template<class A>
void lasciaAziende(std::unique_ptr<A> (&aziende)[2])
{
    chiudiSessioneBench();
    for (auto &a : aziende)
        a.reset();
}

// The company of the run's engine, or the run skipped with the reason.
template<class A>
A *aziendaOSalta(benchmark::State &state, A *(*prepara)(MotoreDb))
{
    A *a = prepara(MotoreDb(state.range(0)));
    if (!a)
        state.SkipWithError("no database for this engine (PostgreSQL needs CORVELLA_TEST_PG)");
    return a;
}

// The run skipped with the reason; false, for a timed round that stops there.
inline bool saltaGiro(benchmark::State &state, const char *perche)
{
    state.SkipWithError(perche);
    return false;
}

// A raw write round that failed: each statement's error on stderr, then the run skipped.
inline bool scritturaGrezzaFallita(benchmark::State &state, std::initializer_list<const QSqlQuery *> istruzioni)
{
    for (const QSqlQuery *q : istruzioni)
        if (q->lastError().isValid())
            std::fprintf(stderr, "%s\n", qPrintable(q->lastError().text()));
    return saltaGiro(state, "a raw write failed");
}

// The process's CPU time in milliseconds: a round's client share, steadier than its wall time on
// a loaded machine (a server's work is not in it).
inline double msCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One round before the timed ones, its time kept in `misure` as `nome`; false when it failed. A
// function and its raw floor both run one first, so that neither is timed on the page cache and
// memory the other's first round filled (the first round's time is what a single run at the
// program's start meets).
template<class Giro>
bool primoGiro(benchmark::State &state, MisureBench &misure, const std::string &nome, Giro &giro)
{
    QElapsedTimer cronometro;
    cronometro.start();
    if (!giro(cronometro))
        return false;
    misure.metti(state, nome, cronometro.nsecsElapsed() / 1e6);
    return true;
}

// The times in milliseconds of the run's timed rounds, `giri` in each of its iterations. The
// clock starts with each round; a round with an untimed set-up restarts it (`cronometro.restart()`)
// where the timed part begins. A round that fails returns saltaGiro(...): the run stops, nullopt.
template<class Giro>
std::optional<std::vector<double>> tempiGiri(benchmark::State &state, int giri, Giro &&giro)
{
    std::vector<double> tempi;
    for (auto _ : state) {
        for (int g = 0; g < giri; ++g) {
            QElapsedTimer cronometro;
            cronometro.start();
            if (!giro(cronometro))
                return std::nullopt;
            tempi.push_back(cronometro.nsecsElapsed() / 1e6);
        }
    }
    return tempi;
}

// The mean in milliseconds of the run's timed rounds, clocked as tempiGiri's.
template<class Giro>
std::optional<double> mediaGiri(benchmark::State &state, int giri, Giro &&giro)
{
    const auto tempi = tempiGiri(state, giri, std::forward<Giro>(giro));
    if (!tempi)
        return std::nullopt;
    return std::accumulate(tempi->cbegin(), tempi->cend(), 0.0) / giri;
}

// The median in milliseconds of the run's timed rounds, clocked as tempiGiri's: for a save of a
// few milliseconds, where one round meeting a checkpoint or another process's burst would move a
// mean of a handful of rounds by half.
template<class Giro>
std::optional<double> medianaGiri(benchmark::State &state, int giri, Giro &&giro)
{
    auto tempi = tempiGiri(state, giri, std::forward<Giro>(giro));
    if (!tempi || tempi->empty())
        return std::nullopt;
    std::sort(tempi->begin(), tempi->end());
    const size_t m = tempi->size() / 2;
    return tempi->size() % 2 ? (*tempi)[m] : ((*tempi)[m - 1] + (*tempi)[m]) / 2;
}

// The first round, then the timed ones: their mean wall time kept as "ms_<nome>" (the first one's
// as "ms_<nome>_primo"), their mean client CPU as "cpu_<nome>"; the statements of a timed round,
// or nullopt when a round failed.
template<class Giro>
std::optional<double> giriMisurati(
    benchmark::State &state, MisureBench &misure, const std::string &nome, int giri, Giro &&giro)
{
    if (!primoGiro(state, misure, "ms_" + nome + "_primo", giro))
        return std::nullopt;
    const quint64 prima = IstruzioniEseguite();
    const double cpu = msCpu();
    const auto ms = mediaGiri(state, giri, giro);
    if (!ms)
        return std::nullopt;
    misure.registra(state, "ms_" + nome, *ms);
    misure.metti(state, "cpu_" + nome, (msCpu() - cpu) / giri);
    return double(IstruzioniEseguite() - prima) / giri;
}
