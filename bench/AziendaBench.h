#pragma once

#include "core/db/DatabaseAzienda.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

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

// The company the document and movement benchmarks work in: the company row (invoice causal
// "001", standard VAT "022", deposit "000001"), VAT "022" at 22 %, the causal "001" that unloads
// to a customer ("Vendita"), the customer "000012" and `articoli` items ART0001... (unit "PZ",
// VAT "022"). False after the reason on stderr.
bool preparaAziendaDocumenti(DatabaseAzienda &db, int articoli);
// The code of item i of that company.
QString codiceArticoloBench(int i);

// A statement prepared once by hand, forward only, for the raw rates the functions are
// measured against.
std::unique_ptr<QSqlQuery> preparaGrezza(DatabaseAzienda &db, const QString &sql);

// SQLite and PostgreSQL (argument "motore"), one timed run each, in milliseconds of wall time.
void suEntrambiIMotori(benchmark::internal::Benchmark *b);

// The benchmarks' main: runs them, then `fine` lets the companies go (their databases dropped)
// while the application still stands (a QCoreApplication, unless the caller made its own).
int eseguiBenchmark(int argc, char **argv, const std::function<void()> &fine);

// The company of the run's engine, or the run skipped with the reason.
template<class A>
A *aziendaOSalta(benchmark::State &state, A *(*prepara)(MotoreDb))
{
    A *a = prepara(MotoreDb(state.range(0)));
    if (!a)
        state.SkipWithError("no database for this engine (PostgreSQL needs CORVELLA_TEST_PG)");
    return a;
}
