// A bill of six levels that explodes into 2,000 rows (three sub-assemblies and a part under each
// sub-assembly down to level 5, six parts under each of level 5, sub-assemblies shared between
// parents), exploded and valued with mark-ups and work-cycle costs; beside it the raw time of
// the same statements prepared by hand: the bills and items read, the 2,000 work rows written,
// and written again as the valuation does. SQLite; PostgreSQL when CORVELLA_TEST_PG names a
// server. Then a bill of 500 rows saved from the grid editor's engine (stamps checked, the
// cycle check under the hold on the bills), new or with five rows changed since its load, beside
// the same statements by hand.
#include "AziendaBench.h"

#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/DatabaseAzienda.h"
#include "production/DistinteBasi.h"
#include "production/clsDistinteBasi.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Occurrences triple at each level: 3 + 9 + 27 + 81 + 243 = 363 sub-assemblies. Parts are 58 under
// the root, one under each of the 120 sub-assemblies down to level 4 and six under each of the 243
// of level 5, 1,636 in all. That makes 1,999 rows below the root, so a change to one of the first
// four constants moves the engine's row count away from the raw run's fixed 2,000.
constexpr int Livelli = 5;      // levels of sub-assemblies below the root
constexpr int PerLivello = 3;   // sub-assemblies of each level, each holding the three below
constexpr int PartiFinali = 6;  // parts under each sub-assembly of the last level
constexpr int PartiRadice = 58; // parts straight under the root: 2,000 rows in all
// parte() wraps its index at this count, so each code it makes has an item, a stock and a price
// row. The raw save's cycle check binds one placeholder per code.
constexpr int Parti = 60;       // distinct part codes

// One company per engine, indexed by int(MotoreDb) and shared by the benchmarks of this program.
std::unique_ptr<AziendaBench> g_aziende[2];
// Filled by the saves and read back by name in stampaRapporti; the explosion runs report through
// the state's counters alone.
MisureBench g_misure;

QString semilavorato(int livello, int i)
{
    // The index is the place in the level, not the parent: SL2_0 is one stored bill, used by all
    // three bills of level 1.
    return QStringLiteral("SL%1_%2").arg(livello).arg(i);
}

QString parte(int i)
{
    // parte(7) and parte(67) both give PARTE007, since 67 % 60 is 7. A caller can pass a running
    // counter, such as the raw run's 1 to 2,000, and still name a stored item.
    return QStringLiteral("PARTE%1").arg(i % Parti, 3, 10, QLatin1Char('0'));
}

QStringList colonneDistinta()
{
    // The order matters: righeDistinte and the raw save's righeDi list their values by position in
    // this order, and the raw save adds two more columns after these eleven.
    return {QStringLiteral("Codice distinta"),
            QStringLiteral("Numero riga"),
            QStringLiteral("Codice componente"),
            QStringLiteral("Unità di Misura"),
            QStringLiteral("Quantità"),
            QStringLiteral("Percentuale ricarico"),
            QStringLiteral("Tipo valorizzazione"),
            QStringLiteral("Tipo scarico"),
            QStringLiteral("Sfrido"),
            QStringLiteral("Percentuale ricarico globale"),
            QStringLiteral("Codice scheda lavorazione")};
}

// Every row of every bill: the root, then each level's sub-assemblies.
QList<QVariantList> righeDistinte()
{
    // Only 127 rows are stored: 61 for the root, four for each of the 12 bills of levels 1 to 4,
    // six for each of the 3 bills of level 5. The explosion grows from the sharing.
    QList<QVariantList> righe;
    // Every fourth row has its own mark-up. The global mark-up and the work card stand on row 1 of
    // a bill, so n must start again at 1 for each bill, or that bill would have neither.
    const auto riga = [&](const QString &distinta, int n, const QString &componente, double q, const QString &tipo) {
        righe.append({distinta,
                      n,
                      componente,
                      QStringLiteral("NR"),
                      q,
                      n % 4 == 0 ? 5.0 : 0.0,
                      tipo,
                      QStringLiteral("S"),
                      QStringLiteral("N"),
                      n == 1 ? 10.0 : 0.0,
                      n == 1 ? QStringLiteral("SC1") : QString()});
    };
    // Value kinds dealt to the parts by index; the sub-assemblies take S.
    const QStringList tipi{QStringLiteral("S"), QStringLiteral("U"), QStringLiteral("M"), QStringLiteral("01")};
    int n = 0;
    // n runs on from this loop into the next: rows 1 to 3 of the root are SL1_0 to SL1_2, rows 4
    // to 61 are PARTE000 to PARTE057.
    for (int i = 0; i < PerLivello; ++i)
        riga(QStringLiteral("RADICE"), ++n, semilavorato(1, i), 2, QStringLiteral("S"));
    for (int i = 0; i < PartiRadice; ++i)
        riga(QStringLiteral("RADICE"), ++n, parte(i), 1 + i % 3, tipi.at(i % 4));
    // The bills of one level list the same three children, always one level deeper, so the
    // structure cannot hold a cycle.
    for (int livello = 1; livello <= Livelli; ++livello)
        for (int s = 0; s < PerLivello; ++s) {
            n = 0;
            if (livello < Livelli) {
                for (int i = 0; i < PerLivello; ++i)
                    riga(semilavorato(livello, s), ++n, semilavorato(livello + 1, i), 1.5, QStringLiteral("S"));
                // The index stays under 60 without wrapping: level 4, place 2 gives 4 * 7 + 2 =
                // 30, PARTE030.
                riga(semilavorato(livello, s), ++n, parte(livello * 7 + s), 2, tipi.at(s % 4));
            } else {
                // Each of the three bills has six parts of its own: place 2 starts at 12 and ends
                // with PARTE017.
                for (int i = 0; i < PartiFinali; ++i)
                    riga(semilavorato(livello, s), ++n, parte(s * PartiFinali + i), 0.5, tipi.at(i % 4));
            }
        }
    return righe;
}

AziendaBench *prepara(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_distinte"), [](AziendaBench &a) {
        DatabaseAzienda &db = *a.db;
        // Built before the chain because the last riempi needs both the count and the rows. Its
        // lambda reads them by reference and by index, so i must stay between 0 and size - 1.
        const auto righe = righeDistinte();
        // The && chain stops at the first table that cannot be filled and hands false back to
        // aziendaUnaVolta.
        return riempi(
                   db,
                   QStringLiteral("Anagrafica Articoli"),
                   {QStringLiteral("Codice Articolo"),
                    QStringLiteral("Descrizione Articolo"),
                    QStringLiteral("Unità di Misura"),
                    QStringLiteral("Costo Standard"),
                    QStringLiteral("Ultimo Costo Acquisto")},
                   Parti,
                   [](int i) {
                       // The two costs cycle over 7 and 5 values, so they vary apart: PARTE010 has
                       // a standard cost of 3.25 and a last purchase cost of 0.5.
                       return QVariantList{parte(i),
                                           QStringLiteral("Parte %1").arg(i),
                                           QStringLiteral("NR"),
                                           0.25 + i % 7,
                                           0.5 + i % 5};
                   },
                   0)
               && riempi(
                   db,
                   QStringLiteral("Contabile Articoli"),
                   {QStringLiteral("Deposito"),
                    QStringLiteral("Codice Articolo"),
                    QStringLiteral("Lotto"),
                    QStringLiteral("Quantità Carichi"),
                    QStringLiteral("Valore Carichi")},
                   Parti,
                   [](int i) {
                       // Ten units loaded for 12.5 + i give each part its own unit value: PARTE005
                       // comes to 17.5 / 10 = 1.75.
                       return QVariantList{QStringLiteral("000001"), parte(i), QString(QLatin1String("")), 10, 12.5 + i};
                   },
                   0)
               && riempi(
                   db,
                   QStringLiteral("Prezzi Di Listino"),
                   {QStringLiteral("Codice Articolo"), QStringLiteral("Numero Listino"), QStringLiteral("prezzo")},
                   Parti,
                   [](int i) {
                       // List 01 is the same code that righeDistinte deals out as a value kind, so
                       // the parts on those rows have a price there.
                       return QVariantList{parte(i), QStringLiteral("01"), 3.5 + i % 11};
                   },
                   0)
               && eseguiSql(db,
                            QStringLiteral(
                                "INSERT INTO \"Centri di Lavoro\" (\"Codice centro\", \"Numero Lavorazione\", "
                                "\"ID Lavorazione\", \"Costo Lavorazione\") VALUES ('CT', 0, 'T1', 30)"))
               && eseguiSql(db,
                            QStringLiteral(
                                "INSERT INTO \"Schede di Lavorazione\" (\"Codice Scheda\", \"Numero Riga\", "
                                "\"Costo fisso\", \"Codice centro\", \"ID Lavorazione\", \"Quantità\") VALUES "
                                "('SC1', 0, 2, 'CT', 'T1', 0.25)"))
               && riempi(
                   db,
                   QStringLiteral("Distinte basi"),
                   colonneDistinta(),
                   int(righe.size()),
                   [&righe](int i) { return righe.at(i); },
                   0);
    });
}

// The engine: the root exploded for one unit with mark-ups, then valued with work costs.
void BM_EsplodiEValorizza(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    int righe = 0;
    // The timer argument is unnamed because the round never restarts it: the clear, the explosion,
    // the valuation and the final read are all meant to count.
    const auto ms = mediaGiri(state, 5, [&](QElapsedTimer &) {
        clsDistinteBasi motore(*a->db);
        const QString pc = QStringLiteral("BENCH");
        // Rounds share one name and execution 1, so the clear comes first, or the rows of the
        // round before would still be there. The || chain keeps the three calls in order and stops
        // at the first that is not fatto().
        if (!motore.AzzeraEsplosioneDistinteBasi(pc).fatto()
            || !motore.EsplosioneDistinta(pc, QStringLiteral("RADICE"), 1, {}, {}, 1, false, true).fatto()
            || !motore.ValorizzazioneDistinta(pc, 1, true, false, true, true).fatto())
            return saltaGiro(state, "the explosion or the valuation failed");
        // The last round's count is what the counter shows; it is reported, not checked against
        // 2,000.
        righe = int(motore.RigheEsplosione(pc, 1).valore.size());
        return true;
    });
    if (!ms)
        return;
    state.counters["ms"] = *ms;
    state.counters["righe"] = righe;
}

// The same statements by hand: the bills read (every row of the 16 bills at once), the items of
// the parts read, the 2,000 rows inserted, deleted and inserted again (the valuation's rewrite),
// one transaction each.
void BM_EsplodiEValorizzaGrezza(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // Nineteen names in the order of the nineteen values of each row below; both kinds of insert
    // go by this position.
    const QStringList colonne{QStringLiteral("ClientName"),
                              QStringLiteral("IDEsecuzione"),
                              QStringLiteral("IDDistinta"),
                              QStringLiteral("DistintaPadre"),
                              QStringLiteral("ProgressivoEsplosione"),
                              QStringLiteral("Livello"),
                              QStringLiteral("Stringa livello"),
                              QStringLiteral("Codice distinta"),
                              QStringLiteral("Codice componente"),
                              QStringLiteral("Unità di Misura"),
                              QStringLiteral("Tipo componente"),
                              QStringLiteral("Quantità"),
                              QStringLiteral("Percentuale ricarico"),
                              QStringLiteral("Tipo valorizzazione"),
                              QStringLiteral("Tipo scarico"),
                              QStringLiteral("Sfrido"),
                              QStringLiteral("Valore"),
                              QStringLiteral("ValoreComponenti"),
                              QStringLiteral("ValoreLavorazioni")};
    // Prepared outside the rounds, so the time holds running and reading the statements but not
    // preparing them.
    auto bills = preparaGrezza(db,
                               QStringLiteral("SELECT * FROM \"Distinte basi\" ORDER BY \"Codice distinta\", "
                                              "\"Numero riga\""));
    auto articoli = preparaGrezza(db, QStringLiteral("SELECT * FROM \"Anagrafica Articoli\""));
    // GREZZA and 1 must match the first two values of the rows written below, or each round would
    // pile up more. The name also keeps them apart from the engine's rows, which are under BENCH.
    auto cancella = preparaGrezza(db,
                                  QStringLiteral("DELETE FROM \"Esplosione distinte basi\" WHERE \"ClientName\" = "
                                                 "'GREZZA' AND \"IDEsecuzione\" = 1"));
    const bool server = db.motore() == MotoreDb::Postgres;
    // The server gets a block insert for scriviInBlocco, SQLite a single-row insert run once for
    // each row; scrivi picks the path by the same flag.
    std::unique_ptr<QSqlQuery> inserisci
        = server ? preparaInserimentoInBlocco(db, QStringLiteral("Esplosione distinte basi"), colonne)
                 : preparaGrezza(
                     db,
                     QStringLiteral("INSERT INTO \"Esplosione distinte basi\" (") +
                         [&] {
                             // Names are double-quoted because several hold spaces and because
                             // PostgreSQL folds unquoted names to lower case.
                             QStringList n;
                             for (const auto &c : colonne)
                                 n << QLatin1Char('"') + c + QLatin1Char('"');
                             return n.join(QLatin1Char(','));
                         }()
                         + QStringLiteral(") VALUES (")
                         + QStringList(colonne.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'));
    constexpr int Righe = 2000;
    QList<QVariantList> righe;
    // The progressive is i itself and so unique; the other fields cycle. For i = 8 the level is 1,
    // the bill SL4_2 and the component PARTE008.
    for (int i = 1; i <= Righe; ++i)
        righe.append({QStringLiteral("GREZZA"),
                      1,
                      1,
                      QStringLiteral("RADICE"),
                      i,
                      i % 7,
                      QStringLiteral("....") + parte(i),
                      semilavorato(1 + i % 5, i % 3),
                      parte(i),
                      QStringLiteral("NR"),
                      QStringLiteral("C"),
                      1.5,
                      0.0,
                      QStringLiteral("S"),
                      QStringLiteral("S"),
                      QStringLiteral("N"),
                      2.5,
                      0.0,
                      0.0});
    // Writes the 2,000 rows in one transaction and returns the outcome of the commit. Without it
    // SQLite would commit every row by itself.
    const auto scrivi = [&] {
        if (!db.iniziaTransazione())
            return false;
        if (server) {
            if (!scriviInBlocco(db, *inserisci, colonne, righe))
                return false;
        } else {
            // exec() resets the position that addBindValue fills, so each row starts again from
            // the first placeholder.
            for (const auto &r : righe) {
                for (const auto &v : r)
                    inserisci->addBindValue(v);
                if (!inserisci->exec())
                    return false;
            }
        }
        return db.confermaTransazione();
    };
    const auto ms = mediaGiri(state, 5, [&](QElapsedTimer &) {
        // DoNotOptimize keeps the compiler from dropping the reads, and finish() lets go of each
        // result before the writes start.
        for (QSqlQuery *q : {bills.get(), articoli.get()}) {
            if (!q->exec())
                return saltaGiro(state, "the raw read failed");
            while (q->next())
                benchmark::DoNotOptimize(q->value(0));
            q->finish();
        }
        // The first delete clears what an interrupted round may have left, the middle one is the
        // valuation's rewrite, the last leaves no GREZZA rows for the next round. A round
        // therefore inserts 4,000 rows. The deletes run outside the transactions of scrivi.
        if (!cancella->exec() || !scrivi() || !cancella->exec() || !scrivi() || !cancella->exec())
            return scritturaGrezzaFallita(state, {inserisci.get(), cancella.get()});
        return true;
    });
    if (!ms)
        return;
    state.counters["ms"] = *ms;
    state.counters["righe"] = Righe;
}

// RigheSalvate / OgniQuante = 5 is both the rows an edit changes and the row placeholders of the
// raw DELETE, so the first must stay a multiple of the second.
constexpr int RigheSalvate = 500;
constexpr int OgniQuante = 100;     // a user's edit: one row in a hundred changed since the load
// One slow round does not pull up a median as it would a mean, and an odd count has a middle
// value.
constexpr int GiriSalvataggio = 15; // timed saves a run, their median kept

// The rows of the saved bill: the parts in turn, each value kind and unload kind. After `giro`
// edits the first `giro` rows of each hundred carry one more unit: each edit changes five rows.
QList<DistinteBasi::Riga> righeDaSalvare(int giro = 0)
{
    const QStringList tipi{QStringLiteral("S"), QStringLiteral("U"), QStringLiteral("M"), QStringLiteral("01")};
    QList<DistinteBasi::Riga> righe;
    // The 500 rows name 60 distinct components, eight or nine times each. None of them has a bill
    // of its own, so the cycle check has codes to look up but no deeper level to follow.
    for (int i = 0; i < RigheSalvate; ++i) {
        DistinteBasi::Riga r;
        r.componente = parte(i);
        r.unita = QStringLiteral("NR");
        // Going from giro 1 to 2 changes only the rows of index 1, 101, 201, 301 and 401: index
        // 101 goes from 1 + 101 % 3 = 3 to 4. The step of five rows holds while giro stays under
        // 100.
        r.quantita = 1 + i % 3 + (i % OgniQuante < giro % OgniQuante ? 1 : 0);
        r.ricarico = i % 4 == 0 ? 5 : 0;
        r.tipoValorizzazione = tipi.at(i % 4);
        r.tipoScarico = i % 5 == 0 ? QStringLiteral("N") : QStringLiteral("S");
        righe << r;
    }
    return righe;
}

// The editor's save as it follows its load, the timer over the save only, the median of its
// rounds: `nuova`, a bill of 500 rows under a code not yet used; otherwise the stored 500-row
// bill with five rows changed.
void salvaDistinta(benchmark::State &state, bool nuova)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    Sessione::corrente().IdPostazione = QStringLiteral("BENCH");
    DistinteBasi motore(*a->db);
    // One token serves the whole run, so each save carries the token its load was made with.
    const qint32 token = NuovoTokenFinestra(*a->db);
    // The same card and global mark-up that the raw save puts on row 1.
    DistinteBasi::Testata t;
    t.scheda = QStringLiteral("SC1");
    t.ricaricoGlobale = 10;
    // Static because Google Benchmark may call the function more than once in a process: new codes
    // must not repeat, and giro must go on from the quantities the stored bill holds. Each engine
    // has its own database and so its own counters.
    static int giri[2], nuoveDi[2];
    int &giro = giri[int(a->db->motore())];
    int &nuove = nuoveDi[int(a->db->motore())];
    const QString modificata = QStringLiteral("GRANDE");
    // The && order writes the bill only when carica does not find it. On the first call giro is 0,
    // so the bill starts from the unedited quantities.
    if (!nuova && !motore.carica(modificata, token)
        && motore.salvaDistinta(modificata, t, righeDaSalvare(giro), token) != AnagraficaBase::Esito::Salvato) {
        state.SkipWithError("the bill could not be written");
        return;
    }
    quint64 istruzioni = 0;
    const auto ms = medianaGiri(state, GiriSalvataggio, [&](QElapsedTimer &cronometro) {
        // A new code is loaded too, so that each save follows a load; the result is dropped
        // because nothing is stored under it yet.
        const QString codice = nuova ? QStringLiteral("NUOVA%1").arg(++nuove) : modificata;
        (void) motore.carica(codice, token);
        // giro is raised before the rows are built, so they differ from the stored ones. Building
        // them stays ahead of the restart and out of the time.
        const auto righe = righeDaSalvare(nuova ? 0 : ++giro);
        cronometro.restart();
        // The counter is not reset here, so the difference is taken around the save alone, after
        // the load's own statements.
        const quint64 prima = IstruzioniEseguite();
        if (motore.salvaDistinta(codice, t, righe, token) != AnagraficaBase::Esito::Salvato)
            return saltaGiro(state, "the save failed");
        istruzioni += IstruzioniEseguite() - prima;
        return true;
    });
    if (!ms)
        return;
    // The keys built from this name are the ones stampaRapporti reads, so a change must be made in
    // both places.
    const std::string nome = nuova ? "nuova" : "modificata";
    state.counters["ms"] = *ms;
    state.counters["righe"] = RigheSalvate;
    g_misure.metti(state, "ms_" + nome, *ms);
    g_misure.registra(state, "istruzioni_" + nome, double(istruzioni) / GiriSalvataggio);
}

void BM_SalvaDistintaNuova(benchmark::State &state)
{
    salvaDistinta(state, true);
}

void BM_SalvaDistintaModificata(benchmark::State &state)
{
    salvaDistinta(state, false);
}

// The same statements by hand in one transaction: the bill's rows read whole and held, the
// components' bills read for the cycle check (one seek a code on the server), then for a new bill its 500 rows inserted, for an
// edit the five changed rows deleted and inserted again (one COPY on PostgreSQL, quicker there
// than a multi-row INSERT or rows bound as one JSON value).
void salvaDistintaGrezza(benchmark::State &state, bool nuova)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const bool server = db.motore() == MotoreDb::Postgres;
    // Thirteen columns in all: the eleven of a bill, then the two that righeDi fills with 1 and
    // BENCH.
    QStringList colonne = colonneDistinta();
    colonne << QStringLiteral("hWnd") << QStringLiteral("ClientName");
    // FOR UPDATE locks the bill's rows until the transaction ends. SQLite does not know the
    // clause, so only the server's text has it.
    auto marche = preparaGrezza(db,
                                QStringLiteral("SELECT * FROM \"Distinte basi\" WHERE \"Codice distinta\" = ? ORDER BY "
                                               "\"Numero riga\"")
                                    + (server ? QStringLiteral(" FOR UPDATE") : QString()));
    // The components' bills as the cycle check reads them: on the server a seek of the key a code.
    QStringList segni(Parti, QStringLiteral("?")), codici;
    // Each code travels with its position, so that ORDER BY v.n can return the bills in the order
    // of the codes. The cast gives the bare parameter a type whose comparison ignores case.
    for (int i = 0; i < Parti; ++i)
        codici << QStringLiteral("(%1, CAST(? AS citext))").arg(i);
    // OFFSET 0 keeps PostgreSQL from flattening the lateral subquery into a plain join, so it runs
    // once for each code. Both texts have 60 placeholders in the same order, and one bind loop
    // serves either engine.
    auto componenti = preparaGrezza(
        db,
        server ? QStringLiteral(
                     "SELECT x.* FROM (VALUES %1) AS v(n, c) CROSS JOIN LATERAL (SELECT * FROM \"Distinte "
                     "basi\" d WHERE d.\"Codice distinta\" = v.c OFFSET 0) AS x ORDER BY v.n, x.\"Numero riga\"")
                     .arg(codici.join(QLatin1Char(',')))
               : QStringLiteral("SELECT * FROM \"Distinte basi\" WHERE \"Codice distinta\" IN (")
                     + segni.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY 1, 2"));
    // Placeholder 0 is the bill, 1 to 5 are the row numbers, so numeri must hold exactly five when
    // this runs.
    auto cancella = preparaGrezza(db,
                                  QStringLiteral("DELETE FROM \"Distinte basi\" WHERE \"Codice distinta\" = ? AND "
                                                 "\"Numero riga\" IN (")
                                      + QStringList(RigheSalvate / OgniQuante, QStringLiteral("?")).join(u',')
                                      + QLatin1Char(')'));
    // Null on the server, where the rows go through COPY instead.
    std::unique_ptr<QSqlQuery> inserisci
        = server ? nullptr
                 : preparaGrezza(
                     db,
                     QStringLiteral("INSERT INTO \"Distinte basi\" (") +
                         [&] {
                             QStringList n;
                             for (const auto &c : colonne)
                                 n << QLatin1Char('"') + c + QLatin1Char('"');
                             return n.join(QLatin1Char(','));
                         }()
                         + QStringLiteral(") VALUES (")
                         + QStringList(colonne.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'));
    // The rows the engine saves, turned into values in the order of colonne. n counts from 1, and
    // row 1 alone has the global mark-up and the card.
    const auto righeDi = [](const QString &codice, int giro) {
        QList<QVariantList> righe;
        for (const DistinteBasi::Riga &r : righeDaSalvare(giro)) {
            const int n = int(righe.size()) + 1;
            righe.append({codice,
                          n,
                          r.componente,
                          r.unita,
                          r.quantita,
                          r.ricarico,
                          r.tipoValorizzazione,
                          r.tipoScarico,
                          r.sfrido,
                          n == 1 ? 10.0 : 0.0,
                          n == 1 ? QStringLiteral("SC1") : QString(),
                          1,
                          QStringLiteral("BENCH")});
        }
        return righe;
    };
    // Opens and commits nothing itself: the caller must have a transaction under way and confirm
    // it.
    const auto inserisciRighe = [&](const QList<QVariantList> &righe) {
        if (server) {
            CopiaPostgres copia(db, QStringLiteral("Distinte basi"), colonne);
            copia.inviaMentreScrive(8 << 10);
            for (const auto &r : righe) {
                for (const auto &v : r)
                    copia.valore(v);
                copia.fineRiga();
            }
            return copia.chiudi();
        }
        for (const auto &r : righe) {
            for (const auto &v : r)
                inserisci->addBindValue(v);
            if (!inserisci->exec())
                return false;
        }
        return true;
    };
    // Kept between calls and per engine as in salvaDistinta. The codes differ from those of the
    // engine's run, so neither touches the other's bills.
    static int giri[2], nuoveDi[2];
    int &giro = giri[int(db.motore())];
    int &nuove = nuoveDi[int(db.motore())];
    const QString modificata = QStringLiteral("GREZZA");
    // At giro 0 no round has edited the bill yet, so its 500 rows are written first, untimed, in
    // their own transaction. Later calls go on from the stored state.
    if (!nuova && giro == 0
        && !(db.iniziaTransazione() && inserisciRighe(righeDi(modificata, 0)) && db.confermaTransazione())) {
        state.SkipWithError("the bill could not be written");
        return;
    }
    const auto ms = medianaGiri(state, GiriSalvataggio, [&](QElapsedTimer &cronometro) {
        const QString codice = nuova ? QStringLiteral("NUOVAGREZZA%1").arg(++nuove) : modificata;
        // All 500 rows are built even for an edit, so that the five kept below have their true row
        // numbers.
        QList<QVariantList> righe = righeDi(codice, nuova ? 0 : ++giro);
        QVariantList numeri;
        if (!nuova) {
            // Only the rows this edit changed.
            QList<QVariantList> cambiate;
            // After ++giro the changed rows are those at place giro - 1 of each hundred. With giro
            // 3 these are indexes 2, 102, 202, 302 and 402, and numeri holds 3, 103, 203, 303 and
            // 403 because rows are numbered from 1.
            for (int i = 0; i < righe.size(); ++i)
                if (i % OgniQuante == (giro - 1) % OgniQuante) {
                    cambiate << righe.at(i);
                    numeri << i + 1;
                }
            righe = cambiate;
        }
        cronometro.restart();
        if (!db.iniziaTransazione())
            return saltaGiro(state, "no transaction");
        marche->bindValue(0, codice);
        // ok carries the outcome through the steps: after a failure the later statements are
        // skipped and the check at the end rolls back.
        bool ok = marche->exec();
        while (ok && marche->next())
            benchmark::DoNotOptimize(marche->value(0));
        marche->finish();
        // No part has a bill, so this read returns no rows; its cost is the 60 lookups.
        for (int i = 0; ok && i < Parti; ++i)
            componenti->bindValue(i, parte(i));
        ok = ok && componenti->exec();
        while (ok && componenti->next())
            benchmark::DoNotOptimize(componenti->value(0));
        componenti->finish();
        if (ok && !nuova) {
            cancella->bindValue(0, codice);
            for (int i = 0; i < numeri.size(); ++i)
                cancella->bindValue(i + 1, numeri.at(i));
            // A DELETE that matches nothing still succeeds, so the count is compared: fewer than
            // five would mean the stored rows are not the ones this edit replaces.
            ok = cancella->exec() && cancella->numRowsAffected() == numeri.size();
        }
        ok = ok && inserisciRighe(righe);
        // A failed commit is rolled back too, so that the transaction does not stay open into the
        // next round.
        if (!ok || !db.confermaTransazione()) {
            db.annullaTransazione();
            // Keeps the server's null inserisci out of the list of statements to report.
            if (inserisci)
                return scritturaGrezzaFallita(state, {marche.get(), componenti.get(), cancella.get(), inserisci.get()});
            return scritturaGrezzaFallita(state, {marche.get(), componenti.get(), cancella.get()}); // COPY's on stderr
        }
        return true;
    });
    if (!ms)
        return;
    state.counters["ms"] = *ms;
    state.counters["righe"] = RigheSalvate;
    // stampaRapporti adds _grezza to the engine's key to find the floor of the same save.
    g_misure.metti(state, nuova ? "ms_nuova_grezza" : "ms_modificata_grezza", *ms);
}

void BM_SalvaDistintaNuovaGrezza(benchmark::State &state)
{
    salvaDistintaGrezza(state, true);
}

void BM_SalvaDistintaModificataGrezza(benchmark::State &state)
{
    salvaDistintaGrezza(state, false);
}

// The saves beside their own floors and beside the other engine, on one run.
void stampaRapporti()
{
    const int sqlite = int(MotoreDb::Sqlite), postgres = int(MotoreDb::Postgres);
    for (const std::string nome : {"nuova", "modificata"}) {
        const char *che = nome == "nuova" ? "a new" : "an edited";
        // An engine without a time for this save is passed over, as when no server is named or a
        // filter left the run out.
        for (int m = 0; m < 2; ++m)
            if (g_misure.misurata(m, "ms_" + nome))
                std::printf("%s: save of %s %d-row bill: %.1f ms in %.0f statements, raw %.1f ms, ratio %.2f\n",
                            nomeMotore(m),
                            che,
                            RigheSalvate,
                            g_misure.valore(m, "ms_" + nome),
                            g_misure.valore(m, "istruzioni_" + nome),
                            g_misure.valore(m, "ms_" + nome + "_grezza"),
                            rapportoMisure(g_misure.valore(m, "ms_" + nome),
                                           g_misure.valore(m, "ms_" + nome + "_grezza")));
        // Printed only when both engines were measured in this process; the goal is shown, not
        // enforced.
        if (g_misure.misurata(sqlite, "ms_" + nome) && g_misure.misurata(postgres, "ms_" + nome))
            std::printf("save of %s %d-row bill, PostgreSQL / SQLite: %.2f (goal within 2)\n",
                        che,
                        RigheSalvate,
                        rapportoMisure(g_misure.valore(postgres, "ms_" + nome), g_misure.valore(sqlite, "ms_" + nome)));
    }
}

BENCHMARK(BM_EsplodiEValorizza)->Apply(suEntrambiIMotori);
BENCHMARK(BM_EsplodiEValorizzaGrezza)->Apply(suEntrambiIMotori);
BENCHMARK(BM_SalvaDistintaNuova)->Apply(suEntrambiIMotori);
BENCHMARK(BM_SalvaDistintaNuovaGrezza)->Apply(suEntrambiIMotori);
BENCHMARK(BM_SalvaDistintaModificata)->Apply(suEntrambiIMotori);
BENCHMARK(BM_SalvaDistintaModificataGrezza)->Apply(suEntrambiIMotori);

} // namespace

int main(int argc, char **argv)
{
    // The ratios are printed once the runs are over, and the companies are released inside main,
    // not left to the destruction of globals.
    return eseguiBenchmark(argc, argv, [] {
        stampaRapporti();
        lasciaAziende(g_aziende);
    });
}
