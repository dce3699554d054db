// The warehouse movement's save and load: a new movement of 100 rows saved, then saved again
// as a stored one (its stamps checked, its rows reversed and written again); a movement of 400
// rows loaded, by the engine and into the movement window. Beside each, the raw time of the
// same writes or reads through hand-prepared statements, and their ratio. SQLite always;
// PostgreSQL when CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"
#include "FinestraBench.h"

#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "warehouse/MovimentoMagazzino.h"
#include "warehouse/frmMovimentiMagazzino.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Sets the movement engine against hand-written SQL on matching data, separately for each database
// engine. preparaAzienda fills a company and stores the 400-row movement in it; the benchmarks
// obtain that company through aziendaOSalta and return at once when there is none. riga and
// prepara supply the rows both to the engine's save and to the raw writes, so those two times
// differ by the path taken and not by the data. The averages gather in g_misure, and
// stampaRapporti reads them back once the runs are over.
constexpr int Articoli = 400;
constexpr int RigheSalvate = 100;
// Equal to Articoli on purpose of the data: riga wraps its item with i % Articoli, so 400 rows
// name items 1 to 400 once each. With more rows than items, some stock totals would be touched
// twice by one movement.
constexpr int RigheCaricate = 400;
constexpr int Giri = 20;

struct Azienda : AziendaBench
{
    // Stays 0 until the filling lambda has saved the movement and copied its number here; both
    // load benchmarks and the window look the movement up by it.
    qint32 movimento400 = 0;
};

// Indexed by int(motore), the same index stampaRapporti uses for its lines.
std::unique_ptr<Azienda> g_aziende[2];
MisureBench g_misure;

// The values depend on i alone, so two calls with the same i give equal rows. For i = 100 the item
// is 101, the quantity 1 + 100 % 7 = 3, the price 1.25 + 100 % 97 = 4.25 and the amount 12.75.
RigaMovimento riga(int i)
{
    RigaMovimento r;
    r.riga.articolo = codiceArticoloBench(1 + i % Articoli);
    r.riga.descrizione = QStringLiteral("Articolo ") + r.riga.articolo;
    r.riga.unitaMisura = QStringLiteral("PZ");
    r.riga.quantita = 1 + i % 7;
    r.riga.codiceIva = QStringLiteral("022");
    r.riga.importo = Valuta::daDouble(r.riga.quantita * (1.25 + i % 97));
    r.prezzoRoro = 1.25 + i % 97;
    return r;
}

// Leaves the movement number unset: salva puts it in the header, where preparaAzienda reads it
// afterwards.
void prepara(MovimentoMagazzino &m, int righe)
{
    m.azzera();
    TestataMovimento &t = m.testata();
    t.causale = QStringLiteral("001");
    t.deposito = QStringLiteral("000001");
    t.dataRegistrazione = QDate(2026, 3, 1);
    for (int i = 0; i < righe; ++i)
        m.righe() << riga(i);
}

Azienda *preparaAzienda(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_movimenti"), [](Azienda &a) {
        impostaSessioneDocumenti();
        DatabaseAzienda &db = *a.db;
        // The cause '001' and the items must be stored before the movement below, whose header and
        // rows refer to them. The && skips the items when the cause could not be inserted.
        const bool ok = eseguiSql(db,
                                  QStringLiteral(
                                      "INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", "
                                      "\"Descrizione Causale\", \"controparte\", \"Funzionamento\", \"Qta "
                                      "Carichi\", \"Valore Carichi\") VALUES ('001', 'Carico', 'N', 'N', '+', '+')"))
                        && riempiArticoliBench(db, Articoli);
        if (!ok)
            return false;
        MovimentoMagazzino m(db, 7);
        prepara(m, RigheCaricate);
        if (!m.salva())
            return false;
        // Read after salva, since the number is not known before the save.
        a.movimento400 = m.testata().numero;
        return true;
    });
}

// A new movement of 100 rows saved (number, rows, stock, in one transaction); then the same
// movement saved again as a stored one.
void BM_SalvaMovimento100(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, preparaAzienda);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    double nuova = 0, risalvata = 0;
    for (auto _ : state) {
        for (int g = 0; g < Giri; ++g) {
            MovimentoMagazzino m(db, 7);
            prepara(m, RigheSalvate);
            // The timer starts after the rows are built, so the time holds the save and not the
            // preparation.
            QElapsedTimer t;
            t.start();
            if (!m.salva())
                return state.SkipWithError("the movement was not saved");
            nuova += t.nsecsElapsed() / 1e6;
            // Gives the second save a real difference to write: row 3 goes from quantity 4 to 5.
            // The same object is reused because it now carries the stored movement's number and
            // stamps; a fresh one would be saved as new.
            m.righe()[3].riga.quantita += 1;
            t.restart();
            if (!m.salva())
                return state.SkipWithError("the movement was not saved again");
            risalvata += t.nsecsElapsed() / 1e6;
        }
    }
    g_misure.registra(state, "salva", "ms_nuova", nuova / Giri);
    g_misure.registra(state, "salva", "ms_risalvata", risalvata / Giri);
}

// The same rows written by hand: one prepared INSERT per row and one prepared UPDATE of the
// stock totals per row, in one transaction.
void BM_SalvaGrezza100(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, preparaAzienda);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    MovimentoMagazzino m(db, 7);
    prepara(m, RigheSalvate);
    // The rows come from the engine itself, already in the form it writes, so the raw INSERT
    // covers the same columns. m is never saved here.
    const QList<RigaMagazzino> righe = m.righeDaScrivere().value_or(QList<RigaMagazzino>());
    const QStringList colonne = righe.first().colonne();
    QStringList nomi, segni;
    // Names and placeholders are built in one pass to keep them in step: the value bound at
    // position i belongs to column i. This relies on valori() following the order of colonne().
    for (const auto &c : colonne) {
        nomi << QLatin1Char('"') + c + QLatin1Char('"');
        segni << QStringLiteral("?");
    }
    auto ins = preparaGrezza(db,
                             QStringLiteral("INSERT INTO \"Movimenti Magazzino\" (%1) VALUES (%2)")
                                 .arg(nomi.join(QStringLiteral(", ")), segni.join(QStringLiteral(", "))));
    auto upd = preparaGrezza(db,
                             QStringLiteral("UPDATE \"Contabile Articoli\" SET \"Quantità Carichi\" = \"Quantità "
                                            "Carichi\" + ?, \"Valore Carichi\" = \"Valore Carichi\" + ? WHERE "
                                            "\"Deposito\" = ? AND \"Codice Articolo\" = ? AND \"Lotto\" = ?"));
    // Position of the one value replaced while binding. Were the column name not found, indexOf
    // would give -1, no position would match, and the rounds would all write the same movement
    // number.
    const int nMov = colonne.indexOf(QStringLiteral("Numero Movimento"));
    // Raised before use, so the 20 rounds write movements 900001 to 900020, far above the numbers
    // of a freshly filled company.
    qint32 numero = 900000;
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &t) {
        ++numero;
        // Restarted before the transaction opens, so that opening, the 100 pairs of statements and
        // the commit are all timed.
        t.restart();
        TransazioneAzienda tr(db);
        bool ok = true;
        for (const RigaMagazzino &r : righe) {
            const QVariantList v = r.valori();
            for (int i = 0; i < v.size(); ++i) {
                const QVariant &x = v.at(i);
                // Amounts and flags go to the driver as numbers, as the engine's writer sends them.
                ins->bindValue(i,
                               i == nMov                               ? QVariant(numero)
                               : x.userType() == qMetaTypeId<Valuta>() ? QVariant(x.value<Valuta>().toDouble())
                               : x.typeId() == QMetaType::Bool         ? QVariant(x.toBool() ? 1 : 0)
                                                                       : x);
            }
            upd->bindValue(0, r.quantita);
            upd->bindValue(1, r.importo.toDouble());
            upd->bindValue(2, r.deposito);
            upd->bindValue(3, r.articolo);
            upd->bindValue(4, QStringLiteral(""));
            // After a first failure the && keeps further statements from running, and the test
            // below then returns before the commit.
            ok = ok && ins->exec() && upd->exec();
        }
        if (!ok || !tr.commit())
            return scritturaGrezzaFallita(state, {ins.get(), upd.get()});
        return true;
    });
    if (ms)
        g_misure.registra(state, "salvagrezza", "ms_grezza", *ms);
}

// The stored 400-row movement loaded into the engine (its rows stamped for the window).
void BM_CaricaMovimento400(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, preparaAzienda);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &t) {
        // A new object for each round, built before the timer restarts, so no round finds rows
        // left by the one before.
        MovimentoMagazzino m(db, 8);
        t.restart();
        // The row count is checked as well as the outcome: a partial load would look fast and
        // spoil the average.
        if (m.carica(a->movimento400) != MovimentoMagazzino::EsitoCaricamento::Caricato
            || m.righe().size() != RigheCaricate)
            return saltaGiro(state, "the movement was not loaded whole");
        return true;
    });
    if (ms)
        g_misure.registra(state, "carica", "ms_carica", *ms);
}

// The same rows read by hand: every column, into values.
void BM_CaricaGrezza400(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, preparaAzienda);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    auto righe = preparaGrezza(db,
                               QStringLiteral("SELECT * FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ? "
                                              "ORDER BY \"Numero Riga\""));
    qint64 valori = 0;
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &) {
        righe->bindValue(0, a->movimento400);
        if (!righe->exec())
            return saltaGiro(state, "a raw read failed");
        while (righe->next()) {
            // Taking the record and asking for each value makes the driver hand over all the
            // columns; stepping through the rows alone would measure less than a load does.
            const QSqlRecord r = righe->record();
            for (int i = 0; i < r.count(); ++i)
                valori += r.value(i).isValid();
        }
        // Releases the result set while keeping the statement prepared, so the next round can bind
        // and execute it again.
        righe->finish();
        return true;
    });
    // Gives the count a visible use, so the compiler cannot drop the reads that feed it.
    benchmark::DoNotOptimize(valori);
    if (ms)
        g_misure.registra(state, "caricagrezza", "ms_grezza", *ms);
}

// The stored 400-row movement opened into the movement window by its number: header shown,
// grid filled, the window painted.
void BM_FinestraMovimento400(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, preparaAzienda);
    if (!a)
        return;
    if (!apriNellaSessione(*a))
        return state.SkipWithError("the session did not open the company");
    double ms = 0;
    {
        // The inner block ends the window's life before chiudiSessioneBench closes the session it
        // works in.
        frmMovimentiMagazzino w;
        // The first lambda opens the movement, the second tells whether it is shown: the grid's
        // model must hold exactly 400 rows, so an extra empty row would also count as a failure.
        ms = misuraFinestra(
            state,
            w,
            Giri,
            [&] { w.ApriMovimento(a->movimento400); },
            [&] { return w.griglia()->model()->rowCount() == RigheCaricate; },
            "the movement was not shown whole");
        if (ms < 0)
            return;
    }
    chiudiSessioneBench();
    g_misure.registra(state, "finestra", "ms_finestra", ms);
}

void stampaRapporti()
{
    for (int m = 0; m < 2; ++m) {
        if (g_misure.vuota(m))
            continue;
        // Keys join the group and the name given to registra with a slash: "salva" and "ms_nuova"
        // become "salva/ms_nuova". Renaming one side alone loses the figure.
        const auto valore = [m](const char *n) { return g_misure.valore(m, n); };
        // The ratio sets the new save against the raw writes; the re-save is printed without one.
        // The goal is text in the line, and nothing here compares the time with it.
        std::printf("%s: new 100-row movement %.2f ms (goal < 50), stored re-save %.2f ms; raw writes %.2f ms: "
                    "ratio %.1f\n",
                    nomeMotore(m),
                    valore("salva/ms_nuova"),
                    valore("salva/ms_risalvata"),
                    valore("salvagrezza/ms_grezza"),
                    rapportoMisure(valore("salva/ms_nuova"), valore("salvagrezza/ms_grezza")));
        std::printf("%s: 400-row movement into the window %.2f ms (goal < 100); engine load %.2f ms; raw reads "
                    "%.2f ms: ratio %.1f\n",
                    nomeMotore(m),
                    valore("finestra/ms_finestra"),
                    valore("carica/ms_carica"),
                    valore("caricagrezza/ms_grezza"),
                    rapportoMisure(valore("carica/ms_carica"), valore("caricagrezza/ms_grezza")));
    }
}

} // namespace

BENCHMARK(BM_SalvaMovimento100)->Apply(suEntrambiIMotori);
BENCHMARK(BM_SalvaGrezza100)->Apply(suEntrambiIMotori);
BENCHMARK(BM_CaricaMovimento400)->Apply(suEntrambiIMotori);
BENCHMARK(BM_CaricaGrezza400)->Apply(suEntrambiIMotori);
BENCHMARK(BM_FinestraMovimento400)->Apply(suEntrambiIMotori);

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin while being constructed. A
    // value already set in the environment is kept, so the window can still be watched on a real
    // screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The report and the release of the companies run while app still exists; the globals holding
    // them would otherwise last until after main.
    return eseguiBenchmark(argc, argv, [] {
        stampaRapporti();
        lasciaAziende(g_aziende);
    });
}
