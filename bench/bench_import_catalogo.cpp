// A real METEL 021 import of 200,000 lines (CORVELLA_BENCH_SCALA=2: the 100,000 of the goal, under
// 10 s on both engines), an EAN code on each, into an empty item master and price list, beside the
// raw rate of the same rows written by hand (SQLite: a block of lines to each prepared insert, one
// transaction; PostgreSQL: each table's rows by one COPY, the search tables filled at the end);
// the trial run beside reading and splitting the file alone. At the end each engine's import is
// printed beside its raw rate, then PostgreSQL's over SQLite's.
// SQLite always; PostgreSQL when CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"

#include "core/TestoAnsi.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/db/TrigrammiOrdinati.h"
#include "exchange/ImportCatalogo.h"
#include "exchange/LettoreRighe.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// CORVELLA_BENCH_SCALA divides the catalogue (a smaller run for profiling), in whole blocks of
// the raw loop's 250 lines.
int scala()
{
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number; the max
    // turns that, and a negative value, into 1, so the division in Righe never meets a zero.
    static const int s = std::max(1, qEnvironmentVariableIntValue("CORVELLA_BENCH_SCALA"));
    return s;
}
// The number of lines in whole blocks of 250: scale 1 gives 800 * 250 = 200,000, scale 2 gives
// 100,000, scale 3 gives 266 * 250 = 66,500, and a scale above 800 still leaves one block. The
// SQLite raw loop binds full blocks, so this must stay a multiple of its Blocco.
const int Righe = std::max(1, 800 / scala()) * 250;

// One place for each engine, indexed by int(MotoreDb); prepara fills them through aziendaUnaVolta
// and main hands them to lasciaAziende after the reports.
std::unique_ptr<AziendaBench> g_aziende[2];
MisureBench g_misure;

QString ean(int i)
{
    return QStringLiteral("80%1").arg(i, 11, 10, QLatin1Char('0'));
}

// One fixed-width record of the file for line i, counted from 1. The values come from i alone, so
// copiaGrezza and the SQLite raw loop can work out the same rows without reading the file; a
// change here must be made there too.
QString rigaMetel(int i)
{
    QString r(197, QLatin1Char(' '));
    // Columns are given from 1, as in a record layout, while QString counts from 0. The text
    // replaces as many characters as it has, so the record keeps its 197 characters.
    const auto metti = [&r](int inizio, const QString &t) { r.replace(inizio - 1, t.size(), t); };
    metti(1, QStringLiteral("ABC"));
    metti(4, QStringLiteral("P%1").arg(i, 8, 10, QLatin1Char('0')));
    metti(20, ean(i)); // as real catalogues carry on every line
    metti(33, QStringLiteral("Articolo di catalogo %1").arg(i));
    metti(98, QStringLiteral("%1").arg(100 + i % 5000, 11, 10, QLatin1Char('0')));
    metti(109, QStringLiteral("%1").arg(150 + i % 5000, 11, 10, QLatin1Char('0')));
    metti(120, QStringLiteral("000001"));
    metti(142, QStringLiteral("FAM%1").arg(i % 40));
    metti(160, QStringLiteral("STAT%1").arg(i % 12));
    return r;
}

// Kept in the company's own folder, so the two engines do not share a file; prepara writes it, and
// the import and the reading bench find it through opzioni.
QString fileCatalogo(const AziendaBench &a)
{
    return a.cartella->path() + QStringLiteral("/metel021.txt");
}

// Builds the company of one engine: the catalogue file on disk and a price list table holding just
// '01', the list that opzioni names. The item and price tables are not emptied here; the benches
// that need them empty call svuota.
AziendaBench *prepara(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_catalogo"), [](AziendaBench &a) {
        QFile f(fileCatalogo(a));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        // The heading has the same width as the records, with "021" at columns 126 to 128
        // (position 125 from 0). It is no item: BM_LetturaFile expects exactly Righe records from
        // a file of Righe + 1 lines.
        QString intestazione(197, QLatin1Char(' '));
        intestazione.replace(125, 3, QStringLiteral("021"));
        f.write(TestoAnsi::codifica(intestazione) + "\r\n");
        // Lines are numbered from 1, while the raw writers loop from 0; that is why they use i + 1
        // in their formulas.
        for (int i = 1; i <= Righe; ++i)
            f.write(TestoAnsi::codifica(rigaMetel(i)) + "\r\n");
        // Closed here so that the buffered rows reach the disk before the import opens the file by
        // its path.
        f.close();
        return eseguiSql(*a.db, QStringLiteral("DELETE FROM \"Anagrafica Listini\""))
               && eseguiSql(*a.db,
                            QStringLiteral("INSERT INTO \"Anagrafica Listini\" (\"Numero Listino\", \"Descrizione "
                                           "Listino\") VALUES ('01', 'Base')"));
    });
}

// Takes the tables back to the state before an import. With pulisci it also renews the statistics
// through VACUUM, which PostgreSQL refuses inside a transaction block, so call it before a
// TransazioneAzienda is opened, as the benches do.
bool svuota(DatabaseAzienda &db, bool pulisci = true)
{
    // Prices and additional codes go before the items they name. All prices are removed, whatever
    // their item, while codes and items go by the catalogue's prefix, so other items in the master
    // stay.
    if (!eseguiSql(db, QStringLiteral("DELETE FROM \"Prezzi Di Listino\""))
        || !eseguiSql(db, QStringLiteral("DELETE FROM \"Codici Aggiuntivi\" WHERE \"Codice Articolo\" LIKE 'ABCP%'"))
        || !eseguiSql(db, QStringLiteral("DELETE FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" LIKE 'ABCP%'")))
        return false;
    // BM_ImportDopoEliminazione stops here on purpose: a vacuum would clear away the very
    // leftovers it wants to measure against.
    if (!pulisci)
        return true;
    // On PostgreSQL the places of the rows taken away stay in the search tables until the server
    // vacuums them, and every new place is sought past them: each run starts clean, as the first.
    for (QString analisi : db.dialetto().aggiornaStatistiche(QStringLiteral("Anagrafica Articoli")))
        if (!eseguiSql(db, analisi.replace(QLatin1String("ANALYZE"), QLatin1String("VACUUM ANALYZE"))))
            return false;
    return true;
}

// The same options serve the trial and the real import, so their times differ by the writing and
// not by the settings. The fixed values (supplier, VAT code, unit, discount) are repeated by hand
// in the raw writers and must change together with them.
OpzioniCatalogo opzioni(const AziendaBench &a, bool prova)
{
    OpzioniCatalogo o;
    o.formato = FormatoCatalogo::Metel21;
    o.file = fileCatalogo(a);
    o.listino = QStringLiteral("01");
    o.descrizioneListino = QStringLiteral("Base");
    o.prova = prova;
    // Overwriting goes with the real import. BM_ImportSuCatalogoPresente depends on it, since it
    // expects all of its prices to be updated on the second load.
    o.sovrascriviPrezzi = !prova;
    o.fornitore = QStringLiteral("000007");
    o.ragioneSociale = QStringLiteral("Grossista");
    o.codiceIva = QStringLiteral("022");
    o.unitaMisura = QStringLiteral("PZ");
    o.scaglione = QStringLiteral("1");
    // The raw writers mirror this discount twice: as 10 in "Sconto 1" of the price row and as the
    // factor 0.9 in the item's cost.
    o.sconto1 = 10;
    o.eliminaSpazi = true;
    return o;
}

// The whole file imported for real; false, the bench told why, when a line is missing.
// The statements it sent are the run's counter "istruzioni".
bool importaTutto(benchmark::State &state, DatabaseAzienda &db, const AziendaBench &a)
{
    // The counter of statements keeps running across calls, so the reading taken before is
    // subtracted from the one after. The result is assigned and not added up: the bench shows the
    // figure of its last iteration.
    const quint64 prima = IstruzioniEseguite();
    const EsitoCatalogo e = ImportaCatalogo(db, opzioni(a, false));
    state.counters["istruzioni"] = double(IstruzioniEseguite() - prima);
    // Success alone is not enough: items and prices must both be new on all lines. That holds only
    // from emptied tables, so a caller has to run svuota first or the check fails.
    if (e.riuscito && e.nuoviArticoli == Righe && e.nuoviPrezzi == Righe)
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(e.errore));
    state.SkipWithError("the import did not write every line");
    return false;
}

// Each iteration: `pronta` sets the company up untimed (the run stops with `errore` when it
// fails), then `passo` is timed (false, the bench told why, stops the run).
template<class Pronta, class Passo>
void giriCatalogo(benchmark::State &state, const char *errore, Pronta &&pronta, Passo &&passo)
{
    // A null company means this engine cannot be measured here, and the bench ends before its loop
    // starts.
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    for (auto _ : state) {
        // The setup runs with the clock stopped, in each iteration, because the timed step changes
        // the tables the next one starts from.
        state.PauseTiming();
        if (!pronta(db, *a)) {
            // SkipWithError only marks the run as failed; the return is what leaves the loop.
            state.SkipWithError(errore);
            return;
        }
        state.ResumeTiming();
        if (!passo(db, *a))
            return;
    }
    // Lets the library report lines per second: 3 iterations of 200,000 lines count as 600,000
    // items.
    state.SetItemsProcessed(state.iterations() * Righe);
}

void BM_ImportReale(benchmark::State &state)
{
    giriCatalogo(
        state,
        "the tables could not be emptied",
        [](DatabaseAzienda &db, const AziendaBench &) { return svuota(db); },
        [&](DatabaseAzienda &db, const AziendaBench &a) {
            // A second clock beside the library's own, started once the setup is over, because
            // stampaRapporti needs the milliseconds after the benches have ended.
            QElapsedTimer t;
            t.start();
            // A failed import returns before its time is registered, so an incomplete run cannot
            // enter the ratios.
            if (!importaTutto(state, db, a))
                return false;
            // Nanoseconds to milliseconds: 2,500,000,000 ns become 2,500 ms. stampaRapporti looks
            // the figure up under this same name.
            g_misure.registra(state, "ms_import", double(t.nsecsElapsed()) / 1e6);
            return true;
        });
}

// The catalogue loaded again right after its items were deleted, as a firm replacing a
// supplier's catalogue does: on PostgreSQL the deleted items' search places are still in the
// index, not yet vacuumed away.
void BM_ImportDopoEliminazione(benchmark::State &state)
{
    giriCatalogo(
        state,
        "the catalogue could not be loaded and deleted",
        [](DatabaseAzienda &db, const AziendaBench &a) {
            // The order makes the case: a clean start, a full load, then a delete without the
            // vacuum. The import that follows finds no catalogue rows but does find what the
            // deleted ones left behind.
            return svuota(db) && ImportaCatalogo(db, opzioni(a, false)).riuscito && svuota(db, false);
        },
        [&](DatabaseAzienda &db, const AziendaBench &a) { return importaTutto(state, db, a); });
}

// The same catalogue loaded again over itself, as a firm renewing a supplier's price list does:
// every price overwritten, no item or code added.
void BM_ImportSuCatalogoPresente(benchmark::State &state)
{
    giriCatalogo(
        state,
        "the catalogue could not be loaded",
        [](DatabaseAzienda &db, const AziendaBench &a) {
            // The load is left in place, so the timed import meets its own rows. Emptying first
            // keeps the starting point the same in each iteration.
            return svuota(db) && ImportaCatalogo(db, opzioni(a, false)).riuscito;
        },
        [&](DatabaseAzienda &db, const AziendaBench &a) {
            // The counting is repeated here because importaTutto would reject this run: it asks
            // for Righe new items, and a good reload has none.
            const quint64 prima = IstruzioniEseguite();
            const EsitoCatalogo e = ImportaCatalogo(db, opzioni(a, false));
            state.counters["istruzioni"] = double(IstruzioniEseguite() - prima);
            // The file has not changed, so the prices written equal those already there; they are
            // still expected to count as updated, one for each line.
            if (e.riuscito && e.nuoviArticoli == 0 && e.prezziAggiornati == Righe)
                return true;
            std::fprintf(stderr, "%s\n", qPrintable(e.errore));
            state.SkipWithError("the import did not overwrite every price");
            return false;
        });
}

// The whole catalogue's items deleted in one statement, as a firm dropping a supplier's
// catalogue does (their prices gone before, untimed): on PostgreSQL the search tables' delete
// trigger is most of it.
void BM_EliminazioneCatalogo(benchmark::State &state)
{
    giriCatalogo(
        state,
        "the catalogue could not be loaded",
        [](DatabaseAzienda &db, const AziendaBench &a) {
            // Only the prices are removed in the setup. The additional codes are still in their
            // table when the timed delete of the items starts.
            return svuota(db) && ImportaCatalogo(db, opzioni(a, false)).riuscito
                   && eseguiSql(db, QStringLiteral("DELETE FROM \"Prezzi Di Listino\""));
        },
        [&](DatabaseAzienda &db, const AziendaBench &) {
            // The same statement svuota uses for the items, timed alone. The setup of the next
            // iteration loads the catalogue again.
            if (eseguiSql(db,
                          QStringLiteral("DELETE FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" LIKE 'ABCP%'")))
                return true;
            state.SkipWithError("the items could not be deleted");
            return false;
        });
}

// PostgreSQL's floor for the same rows: the search tables put off, the indexes of the three
// tables the run does not read taken away, each table's rows sent by one COPY, the indexes made
// again and the search tables filled at the end, one transaction.
bool copiaGrezza(DatabaseAzienda &db, const QStringList &codici)
{
    // One transaction covers the index changes and the rows. PostgreSQL's DDL is transactional, so
    // when a step fails and the commit is not reached, the dropped indexes are not lost.
    TransazioneAzienda tr(db);
    if (!tr.valida()
        || !db.eseguiTutti(TrigrammiOrdinati::rimanda(db.dialetto(), QStringLiteral("Anagrafica Articoli"))))
        return false;
    // The statements that drop the indexes and those that make them again. Both are gathered
    // before the first drop, because pg_get_indexdef can describe an index only while it exists.
    QStringList via, definizioni;
    {
        Query q(db);
        // Unique indexes, primary keys among them, are left out and stay in force during the COPY,
        // so a duplicate key still fails. to_regclass gives NULL for a table that does not exist,
        // which matches no index instead of raising an error.
        if (!q.esegui(QStringLiteral(
                          "SELECT quote_ident(c.relname), pg_get_indexdef(i.indexrelid) FROM pg_index i "
                          "JOIN pg_class c ON c.oid = i.indexrelid WHERE i.indrelid IN (to_regclass(quote_ident(?)), "
                          "to_regclass(quote_ident(?)), to_regclass(quote_ident(?))) AND NOT i.indisunique"),
                      {DialettoPostgres::nomeFisico(QStringLiteral("Anagrafica Articoli")),
                       DialettoPostgres::nomeFisico(QStringLiteral("Prezzi Di Listino")),
                       DialettoPostgres::nomeFisico(QStringLiteral("Codici Aggiuntivi"))}))
            return false;
        while (q.next()) {
            via << QStringLiteral("DROP INDEX %1").arg(q.valore(0).toString());
            definizioni << q.valore(1).toString();
        }
    }
    if (!db.eseguiTutti(via))
        return false;
    // Each table's rows by one COPY, sent while they are made.
    const QString vuoto = QStringLiteral("");
    {
        // The 19 columns here and the 19 values in the loop below are matched by order alone: add,
        // move or drop a column in both places. The copy has its own block because a PostgreSQL
        // connection carries one COPY at a time, and this one must be over before the next begins.
        CopiaPostgres articoli(db,
                               QStringLiteral("Anagrafica Articoli"),
                               {QStringLiteral("Codice Articolo"),
                                QStringLiteral("Descrizione Articolo"),
                                QStringLiteral("Descrizione Articolo 2"),
                                QStringLiteral("Unità di Misura"),
                                QStringLiteral("Codice IVA"),
                                QStringLiteral("Scaglione Provvigioni"),
                                QStringLiteral("Flag su inventario"),
                                QStringLiteral("Flag su schede articoli"),
                                QStringLiteral("Classificazione 1"),
                                QStringLiteral("Classificazione 2"),
                                QStringLiteral("Contropartita costo"),
                                QStringLiteral("Contropartita ricavo"),
                                QStringLiteral("Costo Standard"),
                                QStringLiteral("Codice Fornitore 1"),
                                QStringLiteral("Ragione Sociale Fornitore 1"),
                                QStringLiteral("Data Ultimo Acquisto 1"),
                                QStringLiteral("Importo Ultimo Acquisto 1"),
                                QStringLiteral("hWnd"),
                                QStringLiteral("ClientName")});
        // Asked for before the first value, so rows leave while later ones are still being made
        // and the whole table need not be held in memory.
        articoli.inviaMentreScrive();
        for (int i = 0; i < Righe; ++i) {
            const QString descrizione = QStringLiteral("Articolo di catalogo %1").arg(i + 1);
            // The file's cost less the 10% discount: the first row (i = 0) gives 0.9 * 101 / 100 =
            // 0.909, and i = 4999 wraps round to 0.9 * 100 / 100 = 0.90.
            const double costo = 0.9 * (100 + (i + 1) % 5000) / 100;
            articoli.testo(codici.at(i));
            articoli.testo(descrizione);
            articoli.testo(vuoto);
            articoli.testo(QStringLiteral("PZ"));
            articoli.testo(QStringLiteral("022"));
            articoli.intero(1);
            articoli.intero(1);
            articoli.intero(1);
            articoli.testo(QStringLiteral("FAM%1").arg((i + 1) % 40));
            articoli.testo(QStringLiteral("STAT%1").arg((i + 1) % 12));
            articoli.testo(vuoto);
            articoli.testo(vuoto);
            articoli.numero(costo);
            articoli.testo(QStringLiteral("000007"));
            articoli.testo(QStringLiteral("Grossista"));
            // A true NULL for the date of the last purchase, as in the SQLite insert; the other
            // unused fields of this row get an empty text.
            articoli.nullo();
            articoli.numero(costo);
            articoli.intero(0);
            articoli.testo(vuoto);
            articoli.fineRiga();
        }
        // The server's answer to a COPY comes at its end, so a bad or duplicate row may show up
        // only here.
        if (!articoli.chiudi())
            return false;
    }
    {
        // Eleven columns, again matched by order with the calls in the loop. The description is
        // repeated from the item, as this table holds its own copy.
        CopiaPostgres prezzi(db,
                             QStringLiteral("Prezzi Di Listino"),
                             {QStringLiteral("Codice Articolo"),
                              QStringLiteral("Numero Listino"),
                              QStringLiteral("Descrizione Listino"),
                              QStringLiteral("prezzo"),
                              QStringLiteral("Sconto 1"),
                              QStringLiteral("Sconto 2"),
                              QStringLiteral("Codice Gruppo"),
                              QStringLiteral("Codice Sottogruppo"),
                              QStringLiteral("Descrizione Articolo"),
                              QStringLiteral("hWnd"),
                              QStringLiteral("ClientName")});
        prezzi.inviaMentreScrive();
        for (int i = 0; i < Righe; ++i) {
            const QString descrizione = QStringLiteral("Articolo di catalogo %1").arg(i + 1);
            prezzi.testo(codici.at(i));
            prezzi.testo(QStringLiteral("01"));
            prezzi.testo(QStringLiteral("Base"));
            // The divisor is 100.0 because both sides would otherwise be integers: 151 / 100 would
            // give 1 and lose the cents, where 1.51 is wanted.
            prezzi.numero((150 + (i + 1) % 5000) / 100.0);
            prezzi.numero(10);
            prezzi.numero(0);
            prezzi.testo(vuoto);
            prezzi.testo(vuoto);
            prezzi.testo(descrizione);
            prezzi.intero(0);
            prezzi.testo(vuoto);
            prezzi.fineRiga();
        }
        if (!prezzi.chiudi())
            return false;
    }
    {
        // One additional code for each item, at row number 0. Item code and row number are the key
        // the SQLite insert names in its ON CONFLICT, so a second code for the same item would
        // need another number.
        CopiaPostgres codiciAggiuntivi(db,
                                       QStringLiteral("Codici Aggiuntivi"),
                                       {QStringLiteral("Codice Articolo"),
                                        QStringLiteral("Numero rigo"),
                                        QStringLiteral("Tipo Codice"),
                                        QStringLiteral("Codice Aggiuntivo"),
                                        QStringLiteral("Codice CliFor"),
                                        QStringLiteral("Quantità"),
                                        QStringLiteral("Codice selezione"),
                                        QStringLiteral("Ind Prezzo Peso"),
                                        QStringLiteral("hWnd"),
                                        QStringLiteral("ClientName")});
        codiciAggiuntivi.inviaMentreScrive();
        for (int i = 0; i < Righe; ++i) {
            codiciAggiuntivi.testo(codici.at(i));
            codiciAggiuntivi.intero(0);
            codiciAggiuntivi.intero(5);
            codiciAggiuntivi.testo(ean(i + 1));
            codiciAggiuntivi.nullo();
            codiciAggiuntivi.numero(0);
            codiciAggiuntivi.testo(vuoto);
            codiciAggiuntivi.intero(0);
            codiciAggiuntivi.intero(0);
            codiciAggiuntivi.testo(vuoto);
            codiciAggiuntivi.fineRiga();
        }
        if (!codiciAggiuntivi.chiudi())
            return false;
    }
    // Order matters: memory first, then the indexes, then the search tables, then the commit, each
    // step run only if the one before succeeded. The setting is only ever raised: from 64MB it
    // becomes 256MB, while at 1GB the WHERE yields no row and set_config is not called. Its last
    // argument, true, limits it to this transaction.
    return db.eseguiTutti(QStringList{QStringLiteral("SELECT set_config('maintenance_work_mem', '256MB', true) WHERE "
                                                     "pg_size_bytes(current_setting('maintenance_work_mem')) < "
                                                     "pg_size_bytes('256MB')")}
                          + definizioni)
           && TrigrammiOrdinati::completa(db, QStringLiteral("Anagrafica Articoli"), true) && tr.commit();
}

// The same three inserts the import makes, a block of lines to each statement, values made
// beforehand, prepared by hand, one transaction; the planner's figures renewed as the tables
// double, as any writer of that many rows must. On PostgreSQL the rows by COPY (copiaGrezza).
void BM_InserimentiGrezzi(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // Must divide Righe: the loop binds full blocks, and a short last one would read past the end
    // of codici.
    constexpr int Blocco = 250;
    // Repeats one group of values for a whole block, separated by commas. The placeholders then
    // run row after row, which is what the 6 * k, 3 * k and 2 * k positions below count on.
    const auto righe = [](const QString &una) { return QStringList(Blocco, una).join(QLatin1Char(',')); };
    // Six placeholders a row, 1,500 in a statement: code, description, the two classifications and
    // the cost twice. The constant columns are written into the SQL, so they cost no binding.
    // RETURNING gives back just the rows really inserted, those in conflict being passed over.
    const QString sqlArticoli
        = QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\", "
                         "\"Descrizione Articolo 2\", \"Unità di Misura\", \"Codice IVA\", \"Scaglione Provvigioni\", "
                         "\"Flag su inventario\", \"Flag su schede articoli\", \"Classificazione 1\", "
                         "\"Classificazione 2\", \"Contropartita costo\", \"Contropartita ricavo\", \"Costo "
                         "Standard\", \"Codice Fornitore 1\", \"Ragione Sociale Fornitore 1\", \"Data Ultimo "
                         "Acquisto 1\", \"Importo Ultimo Acquisto 1\", \"hWnd\", \"ClientName\") VALUES %1 ON "
                         "CONFLICT (\"Codice Articolo\") DO NOTHING RETURNING \"Codice Articolo\"")
              .arg(righe(QStringLiteral("(?, ?, '', 'PZ', '022', 1, '1', '1', ?, ?, '', '', ?, '000007', "
                                        "'Grossista', NULL, ?, 0, '')")));
    const QString sqlPrezzi
        = QStringLiteral("INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", \"Descrizione "
                         "Listino\", \"prezzo\", \"Sconto 1\", \"Sconto 2\", \"Codice Gruppo\", \"Codice "
                         "Sottogruppo\", \"Descrizione Articolo\", \"hWnd\", \"ClientName\") VALUES %1 ON CONFLICT "
                         "(\"Codice Articolo\", \"Numero Listino\") DO NOTHING RETURNING \"Codice Articolo\"")
              .arg(righe(QStringLiteral("(?, '01', 'Base', ?, 10, 0, '', '', ?, 0, '')")));
    const QString sqlCodici
        = QStringLiteral(
              "INSERT INTO \"Codici Aggiuntivi\" (\"Codice Articolo\", \"Numero rigo\", \"Tipo Codice\", "
              "\"Codice Aggiuntivo\", \"Codice CliFor\", \"Quantità\", \"Codice selezione\", \"Ind Prezzo "
              "Peso\", \"hWnd\", \"ClientName\") VALUES %1 ON CONFLICT (\"Codice Articolo\", \"Numero rigo\") "
              "DO NOTHING RETURNING \"Codice Articolo\", \"Numero rigo\"")
              .arg(righe(QStringLiteral("(?, 0, 5, ?, NULL, 0, '', 0, 0, '')")));
    // Taken for items and prices, the additional codes not included. The list may be empty, and
    // the loop checks for that.
    const QStringList statistiche = db.dialetto().aggiornaStatistiche(QStringLiteral("Anagrafica Articoli"))
                                    + db.dialetto().aggiornaStatistiche(QStringLiteral("Prezzi Di Listino"));
    QStringList codici;
    for (int i = 1; i <= Righe; ++i)
        codici << QStringLiteral("ABCP%1").arg(i, 8, 10, QLatin1Char('0'));
    qsizetype istruzioni = 0;
    const bool postgres = db.dialetto().motore() == MotoreDb::Postgres;
    QElapsedTimer orologio;
    for (auto _ : state) {
        state.PauseTiming();
        if (!svuota(db)) {
            state.SkipWithError("the tables could not be emptied");
            return;
        }
        state.ResumeTiming();
        orologio.start();
        istruzioni = 0;
        if (postgres) {
            // copiaGrezza sends its statements through the company's database, so their number is
            // read from the shared counter. The SQLite path runs its own QSqlQuery objects and
            // keeps count by hand.
            const quint64 prima = IstruzioniEseguite();
            if (!copiaGrezza(db, codici)) {
                state.SkipWithError(qPrintable(db.ultimoErrore().descrizione));
                return;
            }
            istruzioni = qsizetype(IstruzioniEseguite() - prima);
            g_misure.metti(state, "ms_grezzo", double(orologio.nsecsElapsed()) / 1e6);
            // PostgreSQL's iteration ends here; what follows in the loop is for the other engine.
            continue;
        }
        TransazioneAzienda tr(db);
        // Prepared anew in each iteration, with the clock running, so the raw time includes the
        // preparation of the three statements.
        auto articolo = preparaGrezza(db, sqlArticoli);
        auto prezzo = preparaGrezza(db, sqlPrezzi);
        auto codice = preparaGrezza(db, sqlCodici);
        // At 1 the first block always triggers the analysis; each one then sets the next at twice
        // the rows written. With 250-line blocks it runs at 250, 500, 1,000, 2,000 and so on: ten
        // times for 200,000 lines, the last at 128,000.
        int prossimaStatistica = 1;
        for (int inizio = 0; inizio < Righe; inizio += Blocco) {
            // k is the row's place in the block and i its place in the whole catalogue; k picks
            // the placeholders, i the values.
            for (int k = 0, i = inizio; k < Blocco; ++k, ++i) {
                const QString descrizione = QStringLiteral("Articolo di catalogo %1").arg(i + 1);
                // Placeholders count from 0 through the whole statement: the third row of the
                // block (k = 2) fills 12 to 17, the last (k = 249) 1,494 to 1,499.
                articolo->bindValue(6 * k, codici.at(i));
                articolo->bindValue(6 * k + 1, descrizione);
                articolo->bindValue(6 * k + 2, QStringLiteral("FAM%1").arg((i + 1) % 40));
                articolo->bindValue(6 * k + 3, QStringLiteral("STAT%1").arg((i + 1) % 12));
                // The same figure twice, for the standard cost and the last purchase amount. It
                // must stay equal to costo in copiaGrezza, or the two engines would write
                // different rows.
                articolo->bindValue(6 * k + 4, 0.9 * (100 + (i + 1) % 5000) / 100);
                articolo->bindValue(6 * k + 5, 0.9 * (100 + (i + 1) % 5000) / 100);
                prezzo->bindValue(3 * k, codici.at(i));
                prezzo->bindValue(3 * k + 1, (150 + (i + 1) % 5000) / 100.0);
                prezzo->bindValue(3 * k + 2, descrizione);
                codice->bindValue(2 * k, codici.at(i));
                codice->bindValue(2 * k + 1, ean(i + 1));
            }
            // Each statement's rows read before the next runs: the driver drops unread ones.
            for (QSqlQuery *q : {articolo.get(), prezzo.get(), codice.get()}) {
                // Items go in first, then the prices and codes that name them. The values stay
                // bound in the three statements, and the next block overwrites them.
                if (!q->exec()) {
                    (void) scritturaGrezzaFallita(state, {q});
                    return;
                }
                while (q->next()) {
                }
            }
            istruzioni += 3;
            if (!statistiche.isEmpty() && inizio + Blocco >= prossimaStatistica) {
                prossimaStatistica = 2 * (inizio + Blocco);
                if (!db.eseguiTutti(statistiche)) {
                    state.SkipWithError("the analysis failed");
                    return;
                }
                istruzioni += statistiche.size();
            }
        }
        // The statements are let go before the commit, so none is still open on the connection
        // when the transaction ends.
        articolo.reset();
        prezzo.reset();
        codice.reset();
        if (!tr.commit()) {
            state.SkipWithError("the commit failed");
            return;
        }
        // Read after the commit, so the time to make the rows lasting is part of the floor, as it
        // is for the PostgreSQL path.
        g_misure.metti(state, "ms_grezzo", double(orologio.nsecsElapsed()) / 1e6);
    }
    state.counters["istruzioni"] = double(istruzioni);
    state.SetItemsProcessed(state.iterations() * Righe);
}

// The trial on the empty master: every line sought in both tables, nothing written.
void BM_ImportDiProva(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // Once is enough, outside the loop: a trial writes nothing, so each iteration finds the same
    // empty tables.
    if (!svuota(db)) {
        state.SkipWithError("the tables could not be emptied");
        return;
    }
    for (auto _ : state) {
        const EsitoCatalogo e = ImportaCatalogo(db, opzioni(*a, true));
        // A trial still has to report the items it would add; a lower number would mean lines
        // skipped, and a time that says too little.
        if (!e.riuscito || e.nuoviArticoli != Righe) {
            state.SkipWithError("the trial did not count every line");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * Righe);
}

// The file alone: read, decoded and split into records.
void BM_LetturaFile(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    const OpzioniCatalogo o = opzioni(*a, true);
    for (auto _ : state) {
        // Opened again in each iteration, so reading starts from the top of the file and the
        // opening is timed too.
        QFile f(o.file);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the file does not open");
            return;
        }
        LettoreRighe l(f);
        QString riga;
        int record = 0;
        while (l.leggi(riga))
            if (const auto r = LeggiRecordCatalogo(riga, l.numeroRiga(), o); r && !r->codice.isEmpty())
                ++record;
        // The heading must not be counted, either because it gives no record or because its code
        // is empty; one line more or less stops the bench.
        if (record != Righe) {
            state.SkipWithError("the file did not give every record");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * Righe);
}

// The goal's figures side by side: each engine's import against the goal and its own floor,
// then PostgreSQL against SQLite.
void stampaRapporti()
{
    // m is int(MotoreDb), the same index as in g_aziende. An engine with no import time, because
    // it was skipped or filtered out, prints no line.
    for (int m = 0; m < 2; ++m)
        if (g_misure.misurata(m, "ms_import"))
            std::printf("%s: METEL 021 import of %d lines with EAN: %.0f ms (goal < 10000 at 100000 lines), raw writes "
                        "%.0f ms, ratio %.2f\n",
                        nomeMotore(m),
                        Righe,
                        g_misure.valore(m, "ms_import"),
                        g_misure.valore(m, "ms_grezzo"),
                        rapportoMisure(g_misure.valore(m, "ms_import"), g_misure.valore(m, "ms_grezzo")));
    const int sqlite = int(MotoreDb::Sqlite), postgres = int(MotoreDb::Postgres);
    // Needs both engines. Below 1 PostgreSQL is the faster: 18,000 ms over 9,000 ms prints 2.00,
    // just within the goal.
    if (g_misure.misurata(sqlite, "ms_import") && g_misure.misurata(postgres, "ms_import"))
        std::printf("PG / SQLite, METEL 021 import of %d lines: %.2f (goal <= 2)\n",
                    Righe,
                    rapportoMisure(g_misure.valore(postgres, "ms_import"), g_misure.valore(sqlite, "ms_import")));
}

} // namespace

// The benches do not depend on this order: those that use the tables empty them first, and the
// last reads only the file, so any of them can be run alone with a filter.
BENCHMARK(BM_ImportReale)->Apply(suEntrambiIMotori);
BENCHMARK(BM_InserimentiGrezzi)->Apply(suEntrambiIMotori);
BENCHMARK(BM_ImportDopoEliminazione)->Apply(suEntrambiIMotori);
BENCHMARK(BM_ImportSuCatalogoPresente)->Apply(suEntrambiIMotori);
BENCHMARK(BM_EliminazioneCatalogo)->Apply(suEntrambiIMotori);
BENCHMARK(BM_ImportDiProva)->Apply(suEntrambiIMotori);
BENCHMARK(BM_LetturaFile)->Apply(suEntrambiIMotori);

int main(int argc, char **argv)
{
    return eseguiBenchmark(argc, argv, [] {
        // The ratios can be worked out only when all the benches have run, hence the callback; the
        // companies are let go after the printing.
        stampaRapporti();
        lasciaAziende(g_aziende);
    });
}
