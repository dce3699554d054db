// The stock engine on a company of 50,000 items, 5 deposits and a ledger of 1,000,000 movement
// rows: rows applied to the progressives, the progressives rebuilt from the ledger, the FIFO/LIFO
// valuation of every item at a date (recompute plus valuation), the inventory at a date beside
// that valuation, and last the year-end closing (it changes the company, so it runs once, at the end). Each is printed beside the raw
// rate of the same reads and writes run by hand on the same engine. SQLite always; PostgreSQL
// when CORVELLA_TEST_PG names a server (the row-by-row application there on 100,000 rows).
#include "AziendaBench.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/IstruzioneNativa.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/RicalcoloProgressivi.h"
#include "rules/ValorizzazioneMagazzino.h"
#include "warehouse/ChiusuraMagazzino.h"
#include "warehouse/Inventario.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <memory>

namespace {

// CORVELLA_BENCH_SCALA divides both sizes (a smaller company for profiling).
int scala()
{
    static const int s = std::max(1, qEnvironmentVariableIntValue("CORVELLA_BENCH_SCALA"));
    return s;
}
const int Articoli = 50000 / scala();
const int RigheLedger = 1000000 / scala();
const int Depositi = 5;
const QDate Inizio(2024, 1, 1);

QString codiceArticolo(int i)
{
    return QStringLiteral("ART%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Four reasons: supplier load (value, fiscal totals, last cost and date), sale, other unload,
// customer commitment.
const char *const Causali[] = {"001", "002", "003", "004"};

// The ledger row i, the same on every run.
RigaMagazzino rigaLedger(int i)
{
    QRandomGenerator caso(quint32(i) * 2654435761u + 7);
    RigaMagazzino r;
    const int c = int(caso.bounded(10));
    r.causale = QString::fromLatin1(Causali[c < 5 ? 0 : c < 8 ? 1 : c < 9 ? 2 : 3]);
    r.articolo = codiceArticolo(int(caso.bounded(Articoli)));
    r.descrizione = QStringLiteral("Riga");
    r.deposito = QStringLiteral("00000%1").arg(1 + int(caso.bounded(Depositi)));
    r.quantita = 1 + int(caso.bounded(20));
    r.importo = Valuta::daIntero(r.quantita * (5 + int(caso.bounded(50))));
    r.dataRegistrazione = Inizio.addDays(int(caso.bounded(360)));
    r.controparte = QStringLiteral("F00001");
    r.numeroMovimento = i / 4 + 1;
    r.numeroRiga = i % 4;
    return r;
}

// The ledger summed by hand: per deposit and item the quantities loaded, sold, otherwise
// unloaded and committed (reasons 001 to 004, each "+" on one total); per item the stock on hand.
// Every row lies before the dates the benchmarks recompute at.
struct TotaliAttesi
{
    QHash<QString, std::array<double, 4>> righe; // "deposit|item"
    QHash<QString, double> esistenze;
};

const TotaliAttesi &totaliAttesi()
{
    static const TotaliAttesi t = [] {
        TotaliAttesi t;
        for (int i = 0; i < RigheLedger; ++i) {
            const RigaMagazzino r = rigaLedger(i);
            const int c = r.causale.toInt() - 1;
            t.righe[r.deposito + QLatin1Char('|') + r.articolo][size_t(c)] += r.quantita;
            double &esistenza = t.esistenze[r.articolo]; // committed only: moved all the same
            if (c < 3)
                esistenza += c == 0 ? r.quantita : -r.quantita;
        }
        return t;
    }();
    return t;
}

// What differs between the stock rows of `tabella` (a workstation's, when given) and the
// ledger summed by hand; empty when nothing does.
QString differenzeProgressivi(DatabaseAzienda &db, const QString &tabella, const QString &postazione = {})
{
    const TotaliAttesi &t = totaliAttesi();
    Query q(db);
    const QString dove = postazione.isEmpty() ? QString() : QStringLiteral(" WHERE \"ClientName\" = ?");
    if (!q.esegui(QStringLiteral("SELECT \"Deposito\", \"Codice Articolo\", \"Quantità Carichi\", \"Quantità "
                                 "Scarichi\", \"Quantità altri Scarichi\", \"Quantità Impegnato\" FROM \"%1\"%2")
                      .arg(tabella, dove),
                  postazione.isEmpty() ? QVariantList{} : QVariantList{postazione}))
        return QStringLiteral("read failed");
    qsizetype righe = 0, diverse = 0;
    while (q.next()) {
        ++righe;
        const auto it = t.righe.constFind(q.valore(0).toString() + QLatin1Char('|') + q.valore(1).toString());
        if (it == t.righe.cend()) {
            ++diverse;
            continue;
        }
        for (int i = 0; i < 4; ++i)
            if (std::fabs(q.valore(2 + i).toDouble() - it->at(size_t(i))) > 1e-6) {
                ++diverse;
                break;
            }
    }
    if (righe == t.righe.size() && diverse == 0)
        return {};
    return QStringLiteral("%1: %2 stock rows (%3 by hand), %4 with other totals")
        .arg(tabella)
        .arg(righe)
        .arg(t.righe.size())
        .arg(diverse);
}

// What differs between the valued items' stock on hand and the ledger summed by hand.
QString differenzeValori(const QList<ValorizzazioneArticolo> &valori)
{
    const auto &attese = totaliAttesi().esistenze;
    qsizetype diverse = 0;
    for (const auto &v : valori) {
        const auto it = attese.constFind(v.articolo);
        if (it == attese.cend() || std::fabs(*it - v.valori.quantita) > 1e-6)
            ++diverse;
    }
    if (valori.size() == attese.size() && diverse == 0)
        return {};
    return QStringLiteral("%1 items valued (%2 by hand), %3 with another stock on hand")
        .arg(valori.size())
        .arg(attese.size())
        .arg(diverse);
}

// A benchmark whose result is wrong stops with what differs.
bool verificato(benchmark::State &state, const QString &differenze)
{
    if (differenze.isEmpty())
        return true;
    state.SkipWithError(differenze.toStdString().c_str());
    return false;
}

struct Azienda : AziendaBench
{};

std::unique_ptr<Azienda> g_aziende[2];

Azienda *prepara(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_mag"), [](Azienda &a) {
        Sessione &s = Sessione::corrente();
        s.azienda.DecimaliImporti = 2;
        s.azienda.DecimaliPrezziValutaConto = 2;
        s.IdPostazione = QStringLiteral("BENCH");
        DatabaseAzienda &db = *a.db;
        bool ok = db.eseguiTutti({QStringLiteral("DELETE FROM \"Causali di Magazzino\""),
                                  QStringLiteral("DELETE FROM \"Anagrafica Articoli\"")});
        const QStringList op = {QStringLiteral("Qta Carichi"),
                                QStringLiteral("Valore Carichi"),
                                QStringLiteral("Qta Fisc Carichi"),
                                QStringLiteral("Val Fisc Carichi"),
                                QStringLiteral("Data Ultimo Acquisto"),
                                QStringLiteral("Ultimo Costo Acquisto"),
                                QStringLiteral("Qta Scarichi"),
                                QStringLiteral("Valore Scarichi"),
                                QStringLiteral("Data Ultima Vendita"),
                                QStringLiteral("Qta altri Scarichi"),
                                QStringLiteral("Qta Impegnato"),
                                QStringLiteral("Valore Impegnato")};
        const QList<QStringList> valori = {
            {"+", "+", "+", "+", "=", "=", " ", " ", " ", " ", " ", " "},
            {" ", " ", " ", " ", " ", " ", "+", "+", "=", " ", " ", " "},
            {" ", " ", " ", " ", " ", " ", " ", " ", " ", "+", " ", " "},
            {" ", " ", " ", " ", " ", " ", " ", " ", " ", " ", "+", "+"},
        };
        QStringList colonne = {QStringLiteral("Codice Causale"), QStringLiteral("Descrizione Causale")};
        colonne << op;
        ok = ok
             && riempi(
                 db,
                 QStringLiteral("Causali di Magazzino"),
                 colonne,
                 4,
                 [&](int i) {
                     QVariantList v = {QString::fromLatin1(Causali[i]), QStringLiteral("Causale")};
                     for (const auto &x : valori.at(i))
                         v << x;
                     return v;
                 },
                 0);
        // The closing's opening reason, and the deposits the inventory and the closing go through.
        ok = ok
             && eseguiSql(db,
                          QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione "
                                         "Causale\", \"Qta Giacenza Iniziale\", \"Valore Giacenza Iniziale\") "
                                         "VALUES (?, ?, ?, ?)"),
                          {QStringLiteral("099"),
                           QStringLiteral("Giacenza iniziale"),
                           QStringLiteral("+"),
                           QStringLiteral("+")});
        ok = ok
             && riempi(db,
                       QStringLiteral("Depositi"),
                       {QStringLiteral("Deposito"), QStringLiteral("descrizione")},
                       Depositi,
                       [](int i) -> QVariantList {
                           return {QStringLiteral("00000%1").arg(i), QStringLiteral("Deposito %1").arg(i)};
                       });
        ok = ok
             && riempi(
                 db,
                 QStringLiteral("Anagrafica Articoli"),
                 {QStringLiteral("Codice Articolo"),
                  QStringLiteral("Descrizione Articolo"),
                  QStringLiteral("Codice Fornitore 1"),
                  QStringLiteral("Costo Standard")},
                 Articoli,
                 [](int i) -> QVariantList {
                     return {codiceArticolo(i),
                             QStringLiteral("Articolo %1").arg(i),
                             QStringLiteral("F00001"),
                             1.5 + i % 100};
                 },
                 0);
        ok = ok
             && riempi(
                 db,
                 QStringLiteral("Storico LIFO"),
                 {QStringLiteral("Codice Articolo"),
                  QStringLiteral("Quantità LIFO anno 1"),
                  QStringLiteral("Quantità FIFO anno 1"),
                  QStringLiteral("Valore FIFO anno 1"),
                  QStringLiteral("Quantità LIFO anno 2"),
                  QStringLiteral("Quantità FIFO anno 2"),
                  QStringLiteral("Valore FIFO anno 2")},
                 Articoli / 2,
                 [](int i) -> QVariantList {
                     return {codiceArticolo(i * 2), 30, 40, 4.5, 20, 25, 3.75};
                 },
                 0);
        ok = ok
             && riempi(
                 db,
                 QStringLiteral("Movimenti Magazzino"),
                 {QStringLiteral("Numero Movimento"),
                  QStringLiteral("Numero Riga"),
                  QStringLiteral("Tipo documento"),
                  QStringLiteral("Causale Magazzino"),
                  QStringLiteral("Deposito"),
                  QStringLiteral("Codice Articolo"),
                  QStringLiteral("Descrizione Articolo"),
                  QStringLiteral("Quantità"),
                  QStringLiteral("moltiplicatore"),
                  QStringLiteral("IMPORTO"),
                  QStringLiteral("Cambio"),
                  QStringLiteral("Codice Cliente"),
                  QStringLiteral("Data Registrazione"),
                  QStringLiteral("Serie"),
                  QStringLiteral("Lotto")},
                 RigheLedger,
                 [](int i) -> QVariantList {
                     const RigaMagazzino r = rigaLedger(i);
                     return {r.numeroMovimento,
                             r.numeroRiga,
                             QStringLiteral("M"),
                             r.causale,
                             r.deposito,
                             r.articolo,
                             r.descrizione,
                             r.quantita,
                             1,
                             QVariant::fromValue(r.importo),
                             1,
                             r.controparte,
                             r.dataRegistrazione,
                             QStringLiteral(""),
                             QStringLiteral("")};
                 },
                 0);
        // A settled archive, as the server's own vacuum leaves it after a large load: otherwise the
        // first run to read the fresh rows marks them all, and autovacuum reads the ledger during
        // one timed run or another. Bounded, never waited on for ever.
        if (ok && db.motore() == MotoreDb::Postgres)
            ok = db.eseguiTutti({QStringLiteral("SET statement_timeout = '600s'"),
                                 QStringLiteral("VACUUM \"Movimenti Magazzino\", \"Anagrafica Articoli\", \"Storico "
                                                "LIFO\", \"Causali di Magazzino\", \"Depositi\""),
                                 QStringLiteral("RESET statement_timeout")});
        return ok;
    });
}

int righeApplicate(MotoreDb motore)
{
    return motore == MotoreDb::Sqlite ? RigheLedger : RigheLedger / 10;
}

// Rows applied one by one through the engine, 10,000 to a transaction (a large document save).
void BM_ApplicaMovimenti(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const int n = righeApplicate(db.motore());
    for (auto _ : state) {
        for (int inizio = 0; inizio < n; inizio += 10000) {
            TransazioneAzienda tr(db);
            for (int i = inizio; i < inizio + 10000 && i < n; ++i)
                if (!ApplicaMovimentoAProgressivi(db, rigaLedger(i))) {
                    state.SkipWithError("a row was not applied");
                    return;
                }
            if (!tr.commit()) {
                state.SkipWithError("commit failed");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The same reads and writes by hand: per row the reason, the stock row and the item read, the
// stock row and the item written, through statements prepared once.
void BM_ApplicaMovimentiGrezzo(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const DialettoSql &d = db.dialetto();
    const int n = righeApplicate(db.motore());
    auto prepara = [&](const QString &sql) { return preparaGrezza(db, sql); };
    auto causale = prepara(
        QStringLiteral("SELECT \"Qta Carichi\", \"Valore Carichi\" FROM \"Causali di Magazzino\" WHERE "
                       "\"Codice Causale\" = ?"));
    auto leggi = prepara(
        QStringLiteral("SELECT \"Quantità Carichi\", \"Valore Carichi\" FROM \"Contabile Articoli\" WHERE "
                       "\"Deposito\" = ? AND \"Codice Articolo\" = ? AND \"Lotto\" = ?")
        + d.perAggiornamento());
    auto scrivi = prepara(
        QStringLiteral("UPDATE \"Contabile Articoli\" SET \"Quantità Carichi\" = ?, \"Valore Carichi\" = ? "
                       "WHERE \"Deposito\" = ? AND \"Codice Articolo\" = ? AND \"Lotto\" = ?"));
    auto articolo = prepara(QStringLiteral("SELECT \"Ultimo Costo Acquisto\" FROM \"Anagrafica Articoli\" WHERE "
                                           "\"Codice Articolo\" = ?")
                            + d.perAggiornamento());
    auto scriviArticolo = prepara(
        QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Ultimo Costo Acquisto\" = ? WHERE "
                       "\"Codice Articolo\" = ?"));
    const QString vuoto = QStringLiteral("");
    for (auto _ : state) {
        for (int inizio = 0; inizio < n; inizio += 10000) {
            TransazioneAzienda tr(db);
            for (int i = inizio; i < inizio + 10000 && i < n; ++i) {
                const RigaMagazzino r = rigaLedger(i);
                causale->bindValue(0, r.causale);
                causale->exec();
                causale->next();
                causale->finish();
                leggi->bindValue(0, r.deposito);
                leggi->bindValue(1, r.articolo);
                leggi->bindValue(2, vuoto);
                leggi->exec();
                const double q = leggi->next() ? leggi->value(0).toDouble() : 0;
                leggi->finish();
                scrivi->bindValue(0, q + r.quantita);
                scrivi->bindValue(1, q);
                scrivi->bindValue(2, r.deposito);
                scrivi->bindValue(3, r.articolo);
                scrivi->bindValue(4, vuoto);
                scrivi->exec();
                articolo->bindValue(0, r.articolo);
                articolo->exec();
                articolo->next();
                articolo->finish();
                scriviArticolo->bindValue(0, 1.0);
                scriviArticolo->bindValue(1, r.articolo);
                scriviArticolo->exec();
            }
            (void) tr.commit();
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The rebuild with the progressives already right: only reads and the replay, nothing to
// write. A first rebuild (not timed) makes them right when nothing has applied the ledger yet.
void BM_RicostruisciProgressivi(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    if (!RicostruisciProgressivi(*a->db)) {
        state.SkipWithError("rebuild failed");
        return;
    }
    for (auto _ : state)
        if (!RicostruisciProgressivi(*a->db)) {
            state.SkipWithError("rebuild failed");
            return;
        }
    if (!verificato(state, differenzeProgressivi(*a->db, QStringLiteral("Contabile Articoli"))))
        return;
    state.SetItemsProcessed(state.iterations() * RigheLedger);
}

// The rebuild with every stock row and item to write: the progressives deleted and the items'
// purchase data altered before each run (not timed).
void BM_RicostruisciProgressiviDaVuoti(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        if (!a->db->eseguiTutti(
                {QStringLiteral("DELETE FROM \"Contabile Articoli\""),
                 QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Ultimo Costo Acquisto\" = -1")})) {
            state.SkipWithError("emptying failed");
            return;
        }
        state.ResumeTiming();
        if (!RicostruisciProgressivi(*a->db)) {
            state.SkipWithError("rebuild failed");
            return;
        }
    }
    if (!verificato(state, differenzeProgressivi(*a->db, QStringLiteral("Contabile Articoli"))))
        return;
    state.SetItemsProcessed(state.iterations() * RigheLedger);
}

// The floor of a rebuild: the whole ledger read once, as the engine reads it (the replay puts
// the rows in order in memory), the stock rows deleted and written again (one per deposit and
// item), the items' purchase data zeroed.
void BM_RicostruisciProgressiviGrezzo(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const bool postgres = IstruzionePostgres::disponibile(db);
    const QString ledger = QStringLiteral(
        "SELECT \"Causale Magazzino\", \"Flag Storno\", \"Deposito\", \"Codice Articolo\", \"Lotto\", "
        "\"Descrizione Articolo\", \"Quantità\", \"moltiplicatore\", \"IMPORTO\", \"Codice IVA\", \"Scorporo iva\", "
        "\"Cambio\", \"Codice Cliente\", \"Data Registrazione\", \"Numero Movimento\", \"Numero Riga\" FROM "
        "\"Movimenti Magazzino\"");
    for (auto _ : state) {
        TransazioneAzienda tr(db);
        QHash<QString, double> righe;
        if (postgres) {
            // PostgreSQL as the engine reads and writes it: libpq for the rows by blocks, one COPY
            // for the writes.
            IstruzionePostgres q(db);
            q.perBlocchi(20000);
            (void) q.prepara(ledger);
            while (q.passo())
                righe[q.testo(2) + QLatin1Char('|') + q.testo(3)] += q.numero(6);
        } else {
            Query q(db);
            (void) q.esegui(ledger, {});
            while (q.next())
                righe[q.valore(2).toString() + QLatin1Char('|') + q.valore(3).toString()] += q.valore(6).toDouble();
            q.qt().finish();
        }
        (void) db.eseguiTutti({QStringLiteral("DELETE FROM \"Contabile Articoli\""),
                               QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Ultimo Costo Acquisto\" = 0")});
        if (postgres) {
            CopiaPostgres c(db,
                            QStringLiteral("Contabile Articoli"),
                            {QStringLiteral("Deposito"),
                             QStringLiteral("Codice Articolo"),
                             QStringLiteral("Lotto"),
                             QStringLiteral("Quantità Carichi")});
            // Streamed while the rows are cut, as the engine streams its own.
            c.inviaMentreScrive();
            // In the primary key's order (deposit, item), as the engine writes them.
            QStringList chiavi = righe.keys();
            std::sort(chiavi.begin(), chiavi.end());
            for (const QString &k : std::as_const(chiavi)) {
                c.testo(QStringView(k).left(k.indexOf(QLatin1Char('|'))));
                c.testo(QStringView(k).mid(k.indexOf(QLatin1Char('|')) + 1));
                c.testo(QStringLiteral(""));
                c.numero(righe.value(k));
                c.fineRiga();
            }
            (void) c.chiudi();
        } else {
            QSqlQuery ins(db.connessione());
            ins.prepare(db.dialetto().sql(
                QStringLiteral("INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", "
                               "\"Lotto\", \"Quantità Carichi\") VALUES (?, ?, '', ?)")));
            for (auto it = righe.cbegin(); it != righe.cend(); ++it) {
                ins.bindValue(0, it.key().section(QLatin1Char('|'), 0, 0));
                ins.bindValue(1, it.key().section(QLatin1Char('|'), 1, 1));
                ins.bindValue(2, it.value());
                ins.exec();
            }
        }
        // What the engine leaves must stay: put the engine's figures back.
        (void) tr.commit();
        state.PauseTiming();
        (void) RicostruisciProgressivi(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RigheLedger);
}

// The workstation's work copies emptied, untimed, before a valuation or an inventory, so that
// every timed run starts from the same state: as a user's run at a new date does, with no rows of
// an identical earlier run to keep (a server keeps those instead of writing them again). A server's
// DELETE leaves the rows dead and their keys in the indexes until a vacuum: the next run's COPY
// then checks each key against its deleted twin (about twice a COPY into a free range), or not,
// as autovacuum has cleared them meanwhile or not. There the tables are truncated instead and
// start as new; the database is the bench's own, where no other workstation has rows.
bool svuotaCopie(benchmark::State &state, DatabaseAzienda &db)
{
    state.PauseTiming();
    static const char *const tabelle[] = {"Contabile Articoli Bak",
                                          "Anagrafica Articoli Bak",
                                          "Elaborazioni Articoli Movimentati",
                                          "Elaborazioni selezione articoli",
                                          "Elaborazioni Inventario",
                                          "Elaborazioni Inventario Totali"};
    bool ok = true;
    if (db.motore() == MotoreDb::Postgres) {
        QStringList nomi;
        for (const char *t : tabelle)
            nomi << QLatin1Char('"') + QString::fromUtf8(t) + QLatin1Char('"');
        // A lock held elsewhere (autovacuum is cancelled for it) fails the run rather than waits.
        TransazioneAzienda tr(db);
        IstruzionePostgres attesa(db, QStringLiteral("SELECT set_config('lock_timeout', '60s', true)"));
        IstruzionePostgres vuote(db, QStringLiteral("TRUNCATE ") + nomi.join(QStringLiteral(", ")));
        ok = tr.valida() && attesa.esegui() && vuote.esegui() && tr.commit();
    } else {
        for (const char *t : tabelle) {
            Query q(db);
            ok = ok
                 && q.esegui(QStringLiteral("DELETE FROM \"%1\" WHERE \"ClientName\" = ?").arg(QString::fromUtf8(t)),
                             {QStringLiteral("BENCH")});
        }
    }
    state.ResumeTiming();
    if (!ok)
        state.SkipWithError("work copies not emptied");
    return ok;
}

// Every item valued at the year's end: selection and recompute at the date (one read of the
// ledger) and the eight unit values (FIFO and LIFO among them) of each item.
void BM_ValorizzazioneFifoLifo(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // Wall milliseconds of each step, to tell where the time goes.
    double ricalcolo = 0, valutazione = 0;
    quint64 istruzioni = 0;
    for (auto _ : state) {
        if (!svuotaCopie(state, db))
            return;
        const quint64 prima = IstruzioniEseguite();
        QElapsedTimer t;
        t.start();
        bool ok = SelezionaERicalcolaAData(db, QStringLiteral("BENCH"), {}, QDate(2024, 12, 31));
        ricalcolo += double(t.restart());
        const auto valori = ok ? ValorizzaArticoliRicalcolati(db, QStringLiteral("BENCH"), &ok)
                               : QList<ValorizzazioneArticolo>();
        valutazione += double(t.elapsed());
        istruzioni += IstruzioniEseguite() - prima;
        if (!ok) {
            state.SkipWithError("valuation failed");
            return;
        }
        // The check (the ledger summed by hand the first time) is no part of the valuation.
        state.PauseTiming();
        const QString differenze = differenzeValori(valori);
        state.ResumeTiming();
        if (!verificato(state, differenze))
            return;
        benchmark::DoNotOptimize(valori.last().valori.valori[5]);
    }
    if (!verificato(state, differenzeProgressivi(db, QStringLiteral("Contabile Articoli Bak"), QStringLiteral("BENCH"))))
        return;
    state.SetItemsProcessed(state.iterations() * Articoli);
    const double n = double(state.iterations());
    state.counters["selezione_e_ricalcolo_ms"] = ricalcolo / n;
    state.counters["valori_ms"] = valutazione / n;
    state.counters["istruzioni"] = double(istruzioni) / n;
}

// The floor of the valuation: the ledger rows up to the date read once, with the columns the
// replay needs and no join or order (the replay matches the selection and sorts in memory),
// summed per deposit and item; the work rows written once per deposit and item, and the
// grouped read the valuation makes. Reads and writes go straight to the engine, as the
// valuation's own do: SQLite's own calls, libpq and one COPY on PostgreSQL.
void BM_ValorizzazioneFifoLifoGrezzo(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const bool nativa = IstruzioneNativa::disponibile(db);
    const bool postgres = IstruzionePostgres::disponibile(db);
    (void) CaricaSelezioneArticoli(db, QStringLiteral("BENCH"), {}, QDate(2024, 12, 31));
    const QString ledger = QStringLiteral(
        "SELECT \"Causale Magazzino\", \"Flag Storno\", \"Deposito\", \"Codice Articolo\", \"Lotto\", "
        "\"Descrizione Articolo\", \"Quantità\", \"moltiplicatore\", \"IMPORTO\", \"Codice IVA\", \"Scorporo iva\", "
        "\"Cambio\", \"Codice Cliente\", \"Data Registrazione\", \"Numero Movimento\", \"Numero Riga\" FROM "
        "\"Movimenti Magazzino\" WHERE NOT (\"Data Registrazione\" > ?)");
    const QString inserisci = QStringLiteral(
        "INSERT INTO \"Contabile Articoli Bak\" (\"ClientName\", \"Deposito\", \"Codice Articolo\", \"Lotto\", "
        "\"Quantità Carichi\") VALUES ('BENCH', ?, ?, '', ?)");
    const QString raggruppa = QStringLiteral(
        "SELECT b.\"Codice Articolo\", SUM(c.\"Quantità Carichi\") FROM \"Anagrafica Articoli Bak\" b LEFT JOIN "
        "\"Contabile Articoli Bak\" c ON c.\"ClientName\" = b.\"ClientName\" AND c.\"Codice Articolo\" = "
        "b.\"Codice Articolo\" WHERE b.\"ClientName\" = ? GROUP BY b.\"Codice Articolo\" ORDER BY "
        "b.\"Codice Articolo\"");
    for (auto _ : state) {
        TransazioneAzienda tr(db);
        QHash<QString, double> righe;
        if (nativa) {
            IstruzioneNativa q(db, ledger);
            q.bindValore(0, QDate(2024, 12, 31));
            while (q.passo()) {
                double x = q.numero(1) + q.numero(7) + q.numero(8) + q.numero(10) + q.numero(11)
                           + double(q.intero(14) + q.intero(15));
                for (const int c : {0, 4, 5, 9, 12, 13})
                    x += double(q.utf8(c).size());
                benchmark::DoNotOptimize(x);
                righe[q.testo(2) + QLatin1Char('|') + q.testo(3)] += q.numero(6);
            }
        } else if (postgres) {
            IstruzionePostgres q(db);
            q.perBlocchi(20000);
            (void) q.prepara(ledger);
            q.bindValore(0, QDate(2024, 12, 31));
            while (q.passo()) {
                double x = q.numero(1) + q.numero(7) + q.numero(8) + q.numero(10) + q.numero(11)
                           + double(q.intero(14) + q.intero(15));
                for (const int c : {0, 4, 5, 9, 12, 13})
                    x += double(q.utf8(c).size());
                benchmark::DoNotOptimize(x);
                righe[q.testo(2) + QLatin1Char('|') + q.testo(3)] += q.numero(6);
            }
        } else {
            Query q(db);
            (void) q.esegui(ledger, {QDate(2024, 12, 31)});
            while (q.next()) {
                for (const int c : {0, 1, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15})
                    benchmark::DoNotOptimize(q.valore(c));
                righe[q.valore(2).toString() + QLatin1Char('|') + q.valore(3).toString()] += q.valore(6).toDouble();
            }
            q.qt().finish();
        }
        if (postgres) {
            // Empty, as svuotaCopie leaves the valuation's own (untimed): a server's DELETE leaves
            // every key for the COPY to check against its deleted twin.
            state.PauseTiming();
            (void) db.esegui(QStringLiteral("TRUNCATE \"Contabile Articoli Bak\""));
            state.ResumeTiming();
        } else {
            (void) db.esegui(QStringLiteral("DELETE FROM \"Contabile Articoli Bak\" WHERE \"ClientName\" = 'BENCH'"));
        }
        if (nativa) {
            IstruzioneNativa ins(db, inserisci);
            for (auto it = righe.cbegin(); it != righe.cend(); ++it) {
                ins.bindTesto(0, QStringView(it.key()).left(it.key().indexOf(QLatin1Char('|'))));
                ins.bindTesto(1, QStringView(it.key()).mid(it.key().indexOf(QLatin1Char('|')) + 1));
                ins.bindNumero(2, it.value());
                (void) ins.esegui();
                ins.reset();
            }
        } else if (postgres) {
            CopiaPostgres c(db,
                            QStringLiteral("Contabile Articoli Bak"),
                            {QStringLiteral("ClientName"),
                             QStringLiteral("Deposito"),
                             QStringLiteral("Codice Articolo"),
                             QStringLiteral("Lotto"),
                             QStringLiteral("Quantità Carichi")});
            c.inviaMentreScrive(); // streamed while the rows are cut, as the engine streams its own
            // In the primary key's order (deposit, item), as the engine writes them: each row
            // then lands at the end of the index.
            QStringList chiavi = righe.keys();
            std::sort(chiavi.begin(), chiavi.end());
            for (const QString &k : std::as_const(chiavi)) {
                c.testo(QStringLiteral("BENCH"));
                c.testo(QStringView(k).left(k.indexOf(QLatin1Char('|'))));
                c.testo(QStringView(k).mid(k.indexOf(QLatin1Char('|')) + 1));
                c.testo(QStringLiteral(""));
                c.numero(righe.value(k));
                c.fineRiga();
            }
            (void) c.chiudi();
        } else {
            QSqlQuery ins(db.connessione());
            ins.prepare(db.dialetto().sql(inserisci));
            for (auto it = righe.cbegin(); it != righe.cend(); ++it) {
                ins.bindValue(0, it.key().section(QLatin1Char('|'), 0, 0));
                ins.bindValue(1, it.key().section(QLatin1Char('|'), 1, 1));
                ins.bindValue(2, it.value());
                ins.exec();
            }
        }
        (void) tr.commit();
        double somma = 0;
        if (nativa) {
            IstruzioneNativa g(db, raggruppa);
            g.bindTesto(0, QStringLiteral("BENCH"));
            while (g.passo())
                somma += g.numero(1) + double(g.utf8(0).size());
        } else if (postgres) {
            IstruzionePostgres g(db, raggruppa);
            g.bindTesto(0, QStringLiteral("BENCH"));
            while (g.passo())
                somma += g.numero(1) + double(g.utf8(0).size());
        } else {
            Query g(db);
            (void) g.esegui(raggruppa, {QStringLiteral("BENCH")});
            while (g.next())
                somma += g.valore(1).toDouble() + double(g.valore(0).toString().size());
        }
        benchmark::DoNotOptimize(somma);
    }
    state.SetItemsProcessed(state.iterations() * Articoli);
}

// The valuation alone, on work tables recomputed once before (not timed): every item's totals
// and layer history read, and its eight unit values.
void BM_ValorizzaArticoliRicalcolati(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    if (!CaricaSelezioneArticoli(db, QStringLiteral("BENCH"), {}, QDate(2024, 12, 31))
        || !RicalcolaProgressiviAData(db, QStringLiteral("BENCH"), QDate(2024, 12, 31))) {
        state.SkipWithError("recompute failed");
        return;
    }
    if (!verificato(state, differenzeProgressivi(db, QStringLiteral("Contabile Articoli Bak"), QStringLiteral("BENCH"))))
        return;
    for (auto _ : state) {
        bool ok = false;
        const auto valori = ValorizzaArticoliRicalcolati(db, QStringLiteral("BENCH"), &ok);
        if (!ok) {
            state.SkipWithError("valuation failed");
            return;
        }
        if (!verificato(state, differenzeValori(valori)))
            return;
        benchmark::DoNotOptimize(valori.last().valori.valori[5]);
    }
    state.SetItemsProcessed(state.iterations() * Articoli);
}

// Its floor: the same two reads (layer histories, items with their summed totals), every
// value read once and nothing computed, straight from the engine (SQLite's own calls, libpq).
void BM_ValorizzaArticoliRicalcolatiGrezzo(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const bool nativa = IstruzioneNativa::disponibile(db);
    const bool postgres = IstruzionePostgres::disponibile(db);
    QStringList storico;
    for (const char *base :
         {"Quantità LIFO anno ", "Valore LIFO anno ", "Quantità FIFO anno ", "Valore FIFO anno ", "Tipo Valorizzazione "})
        for (int n = 1; n <= 10; ++n)
            storico << QStringLiteral("s.\"%1%2\"").arg(QString::fromUtf8(base)).arg(n);
    const QStringList letture
        = {QStringLiteral("SELECT s.\"Codice Articolo\", %1 FROM \"Storico LIFO\" s INNER JOIN \"Anagrafica Articoli "
                          "Bak\" b ON b.\"Codice Articolo\" = s.\"Codice Articolo\" WHERE b.\"ClientName\" = ?")
               .arg(storico.join(QStringLiteral(", "))),
           QStringLiteral(
               "SELECT b.\"Codice Articolo\", MAX(b.\"Descrizione Articolo\"), MAX(b.\"Costo Standard\"), "
               "MAX(b.\"Ultimo Costo Acquisto\"), MAX(b.\"Penultimo costo acquisto\"), MAX(b.\"Qta car ultimo mese\"), "
               "MAX(b.\"Val car ultimo mese\"), SUM(COALESCE(c.\"Quantità Giacenza Iniziale\", 0)), "
               "SUM(COALESCE(c.\"Quantità Carichi\", 0)), SUM(COALESCE(c.\"Quantità altri Carichi\", 0)), "
               "SUM(COALESCE(c.\"Quantità Scarichi\", 0)), SUM(COALESCE(c.\"Quantità altri Scarichi\", 0)), "
               "SUM(COALESCE(c.\"Valore Giacenza Iniziale\", 0)), SUM(COALESCE(c.\"Valore Carichi\", 0)) FROM "
               "\"Anagrafica Articoli Bak\" b LEFT JOIN \"Contabile Articoli Bak\" c ON c.\"ClientName\" = "
               "b.\"ClientName\" AND c.\"Codice Articolo\" = b.\"Codice Articolo\" WHERE b.\"ClientName\" = ? GROUP "
               "BY b.\"Codice Articolo\" ORDER BY b.\"Codice Articolo\"")};
    if (!CaricaSelezioneArticoli(db, QStringLiteral("BENCH"), {}, QDate(2024, 12, 31))
        || !RicalcolaProgressiviAData(db, QStringLiteral("BENCH"), QDate(2024, 12, 31))) {
        state.SkipWithError("recompute failed");
        return;
    }
    for (auto _ : state) {
        double somma = 0;
        for (const QString &sql : letture) {
            if (nativa) {
                IstruzioneNativa q(db, sql);
                q.bindTesto(0, QStringLiteral("BENCH"));
                while (q.passo()) {
                    somma += double(q.testo(0).size());
                    for (int c = 1; c < q.colonne(); ++c)
                        somma += q.numero(c);
                }
            } else if (postgres) {
                IstruzionePostgres q(db, sql);
                q.bindTesto(0, QStringLiteral("BENCH"));
                while (q.passo()) {
                    somma += double(q.testo(0).size());
                    for (int c = 1; c < q.colonne(); ++c)
                        somma += q.numero(c);
                }
            } else {
                Query q(db);
                (void) q.esegui(sql, {QStringLiteral("BENCH")});
                const int n = q.qt().record().count();
                while (q.next()) {
                    somma += double(q.valore(0).toString().size());
                    for (int c = 1; c < n; ++c)
                        somma += q.valore(c).toDouble();
                }
            }
        }
        benchmark::DoNotOptimize(somma);
    }
    state.SetItemsProcessed(state.iterations() * Articoli);
}

// The inventory at the year's end, deposit by deposit, valued FIFO, every item whatever its
// stock: selection, recompute, valuation and the work rows written. Its goal: within 1.5 times
// BM_ValorizzazioneFifoLifo, the recompute and valuation of the same ledger.
void BM_Inventario(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    SelezioneInventario s;
    s.data = QDate(2024, 12, 31);
    s.tipo = 1;
    s.metodo = 3;
    s.esistenzaPositiva = s.esistenzaZero = s.esistenzaNegativa = true;
    Inventario inventario(db);
    quint64 istruzioni = 0;
    for (auto _ : state) {
        if (!svuotaCopie(state, db))
            return;
        const quint64 prima = IstruzioniEseguite();
        if (!inventario.MakeDatiInventario(QStringLiteral("BENCH"), s)) {
            state.SkipWithError("inventory failed");
            return;
        }
        istruzioni += IstruzioniEseguite() - prima;
    }
    state.counters["istruzioni"] = double(istruzioni) / double(state.iterations());
    // Every deposit and item the ledger moved has its row, with the stock summed by hand.
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Deposito\", \"Codice Articolo\", \"Quantita\" FROM \"Elaborazioni "
                                 "Inventario\" WHERE \"ClientName\" = 'BENCH'"),
                  {})) {
        state.SkipWithError("inventory rows not read");
        return;
    }
    const TotaliAttesi &t = totaliAttesi();
    qsizetype righe = 0, diverse = 0;
    while (q.next()) {
        ++righe;
        const auto it = t.righe.constFind(q.valore(0).toString() + QLatin1Char('|') + q.valore(1).toString());
        const double attesa = it == t.righe.cend() ? 0 : it->at(0) - it->at(1) - it->at(2);
        if (std::fabs(q.valore(2).toDouble() - attesa) > 1e-6)
            ++diverse;
    }
    if (!verificato(state,
                    righe == t.righe.size() && diverse == 0
                        ? QString()
                        : QStringLiteral("%1 inventory rows (%2 by hand), %3 with another stock")
                              .arg(righe)
                              .arg(t.righe.size())
                              .arg(diverse)))
        return;
    state.SetItemsProcessed(state.iterations() * Articoli);
}

// Every question answered yes, as the user who starts the closing does.
class AvvisiSi final : public Avvisi
{
public:
    void messaggio(const QString &testo, const QString &, Icona) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(testo));
    }
    Risposta domanda(const QString &, const QString &, Pulsanti, Icona, Risposta) override { return Risposta::Si; }
    void beep() override {}
    void cursoreAttesa(bool) override {}
};

// The year-end closing at 31 December: the stock rebuilt at the date and valued, the layers
// rolled, one opening movement per deposit written and applied, the year moved on, in one
// transaction. Goal: under 30 s on either engine. Once, last: it changes the company.
void BM_ChiusuraMagazzino(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    if (!RicostruisciProgressivi(db)) {
        state.SkipWithError("rebuild failed");
        return;
    }
    AvvisiSi si;
    installaAvvisi(&si);
    ParametriChiusura p;
    p.dataChiusura = QDate(2024, 12, 31);
    p.causale = QStringLiteral("099");
    p.numero = 1;
    p.dataDocumento = p.dataChiusura;
    p.dataRegistrazione = QDate(2025, 1, 1);
    p.metodo = 3;
    ChiusuraMagazzino chiusura(db);
    bool ok = true;
    quint64 istruzioni = 0;
    for (auto _ : state) {
        const quint64 prima = IstruzioniEseguite();
        ok = ok && chiusura.MakeCambioEsercizio(QStringLiteral("BENCH"), p);
        istruzioni += IstruzioniEseguite() - prima;
    }
    installaAvvisi(nullptr);
    if (!ok) {
        state.SkipWithError("closing failed");
        return;
    }
    state.counters["istruzioni"] = double(istruzioni) / double(state.iterations());
    // One opening row per deposit and item with stock, each the stock summed by hand.
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Deposito\", \"Codice Articolo\", \"Quantità\" FROM \"Movimenti "
                                 "Magazzino\" WHERE \"Causale Magazzino\" = '099'"),
                  {})) {
        state.SkipWithError("opening rows not read");
        return;
    }
    qsizetype righe = 0, diverse = 0, attese = 0;
    const TotaliAttesi &t = totaliAttesi();
    for (auto it = t.righe.cbegin(); it != t.righe.cend(); ++it)
        if (std::fabs(it->at(0) - it->at(1) - it->at(2)) > 1e-6)
            ++attese;
    while (q.next()) {
        ++righe;
        const auto it = t.righe.constFind(q.valore(0).toString() + QLatin1Char('|') + q.valore(1).toString());
        if (it == t.righe.cend() || std::fabs(q.valore(2).toDouble() - (it->at(0) - it->at(1) - it->at(2))) > 1e-6)
            ++diverse;
    }
    if (!verificato(state,
                    righe == attese && diverse == 0
                        ? QString()
                        : QStringLiteral("%1 opening rows (%2 by hand), %3 with another stock")
                              .arg(righe)
                              .arg(attese)
                              .arg(diverse)))
        return;
    // The openings applied: no reason of the year loads the opening stock, so each stock row's
    // now holds the stock by hand (nothing where there was none).
    if (!q.esegui(QStringLiteral("SELECT \"Deposito\", \"Codice Articolo\", \"Quantità Giacenza Iniziale\" FROM "
                                 "\"Contabile Articoli\""),
                  {})) {
        state.SkipWithError("stock rows not read");
        return;
    }
    qsizetype progressivi = 0;
    diverse = 0;
    while (q.next()) {
        ++progressivi;
        const auto it = t.righe.constFind(q.valore(0).toString() + QLatin1Char('|') + q.valore(1).toString());
        const double attesa = it == t.righe.cend() ? 0 : it->at(0) - it->at(1) - it->at(2);
        if (std::fabs(q.valore(2).toDouble() - attesa) > 1e-6)
            ++diverse;
    }
    (void)
        verificato(state,
                   diverse == 0
                       ? QString()
                       : QStringLiteral("%1 of %2 stock rows with another opening stock").arg(diverse).arg(progressivi));
}

} // namespace

namespace {

// Every benchmark on SQLite, then every one on PostgreSQL. Interleaved, a SQLite run came right
// after a server run and timed what that run left behind (the server's writes of its pages to
// disk, the work it does after a commit), and the SQLite inventory was timed in other
// conditions than the valuation it is compared with.
void registraPerMotore()
{
    const std::pair<const char *, void (*)(benchmark::State &)> tutti[] = {
        {"BM_ApplicaMovimenti", BM_ApplicaMovimenti},
        {"BM_ApplicaMovimentiGrezzo", BM_ApplicaMovimentiGrezzo},
        {"BM_RicostruisciProgressivi", BM_RicostruisciProgressivi},
        {"BM_RicostruisciProgressiviDaVuoti", BM_RicostruisciProgressiviDaVuoti},
        {"BM_RicostruisciProgressiviGrezzo", BM_RicostruisciProgressiviGrezzo},
        {"BM_ValorizzazioneFifoLifo", BM_ValorizzazioneFifoLifo},
        {"BM_ValorizzazioneFifoLifoGrezzo", BM_ValorizzazioneFifoLifoGrezzo},
        {"BM_ValorizzaArticoliRicalcolati", BM_ValorizzaArticoliRicalcolati},
        {"BM_ValorizzaArticoliRicalcolatiGrezzo", BM_ValorizzaArticoliRicalcolatiGrezzo},
        {"BM_Inventario", BM_Inventario},
        {"BM_ChiusuraMagazzino", BM_ChiusuraMagazzino},
    };
    for (const MotoreDb motore : {MotoreDb::Sqlite, MotoreDb::Postgres})
        for (const auto &[nome, funzione] : tutti)
            benchmark::RegisterBenchmark(nome, funzione)
                ->ArgName("motore")
                ->Arg(int(motore))
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->UseRealTime();
}

// The console's report, and at the end each benchmark's PostgreSQL time beside SQLite's with
// their ratio (the goal for the rebuild, the valuation and the inventory: within 2x).
class RapportoMotori : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.error_occurred)
                continue;
            const std::string nome = r.benchmark_name();
            const auto barra = nome.find("/motore:");
            if (barra == std::string::npos)
                continue;
            const int motore = std::atoi(nome.c_str() + barra + 8);
            auto &riga = m_tempi[nome.substr(0, barra)];
            riga[motore == int(MotoreDb::Postgres) ? 1 : 0] = r.GetAdjustedRealTime();
            if (std::find(m_ordine.begin(), m_ordine.end(), nome.substr(0, barra)) == m_ordine.end())
                m_ordine.push_back(nome.substr(0, barra));
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-44s %12s %12s %8s\n", "PostgreSQL beside SQLite (ms)", "SQLite", "PostgreSQL", "ratio");
        for (const auto &nome : m_ordine) {
            const auto &t = m_tempi[nome];
            if (t[0] > 0 && t[1] > 0)
                std::printf("%-44s %12.0f %12.0f %7.2fx\n", nome.c_str(), t[0], t[1], t[1] / t[0]);
            else
                std::printf("%-44s %12.0f %12.0f %8s\n", nome.c_str(), t[0], t[1], "-");
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, std::array<double, 2>> m_tempi;
    std::vector<std::string> m_ordine;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registraPerMotore();
    RapportoMotori rapporto;
    benchmark::RunSpecifiedBenchmarks(&rapporto);
    benchmark::Shutdown();
    lasciaAziende(g_aziende);
    return 0;
}
