#include "core/db/LetturaParallela.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/FunzioniSqlite.h"
#include "core/db/IstruzioneNativa.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/LibreriaPq.h"

#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace LetturaParallela {

qint64 RigheMinime = 200000;
int FetteImposte = 0;

namespace {

// A connection that only reads, with the company connection's text functions and file mapping.
struct Connessione
{
    sqlite3 *c = nullptr;
    Connessione() = default;
    Connessione(const Connessione &) = delete;
    Connessione &operator=(const Connessione &) = delete;
    ~Connessione() { sqlite3_close_v2(c); }

    bool apri(const char *file)
    {
        if (sqlite3_open_v2(file, &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            return false;
        sqlite3_busy_timeout(c, 5000);
        // The whole file mapped: a slice far into it reads as fast as the first.
        return FunzioniSqlite::registra(c)
               && sqlite3_exec(c, "PRAGMA query_only=1; PRAGMA mmap_size=2147418112", nullptr, nullptr, nullptr)
                      == SQLITE_OK;
    }
};

} // namespace

int fette(DatabaseAzienda &db, qint64 righe)
{
    if (righe < RigheMinime || !IstruzioneNativa::disponibile(db) || db.livelloTransazione() < 1
        || db.scrittoInTransazione())
        return 1;
    // A few slices per core, taken in turn: a core slowed by other work reads fewer of them.
    return FetteImposte > 0 ? FetteImposte : 2 * std::clamp(QThread::idealThreadCount(), 1, 8);
}

bool estremi(DatabaseAzienda &db, const QString &tabella, qint64 &primo, qint64 &ultimo)
{
    // Each bound in a query of its own: SQLite seeks a lone min() or max() at one end of the table,
    // but scans every row for the two together.
    IstruzioneNativa
        q(db, QStringLiteral("SELECT (SELECT min(rowid) FROM \"%1\"), (SELECT max(rowid) FROM \"%1\")").arg(tabella));
    if (!q.passo())
        return false;
    primo = q.nullo(0) ? 0 : q.intero(0);
    ultimo = q.nullo(1) ? -1 : q.intero(1);
    return true;
}

qint64 righePerFetta(qint64 primo, qint64 ultimo, int fette)
{
    return std::max<qint64>(1, (ultimo - primo + fette) / std::max(fette, 1));
}

bool leggi(DatabaseAzienda &db,
           const QString &sql,
           const QVariantList &valori,
           qint64 primo,
           qint64 ultimo,
           int fette,
           const std::function<bool(IstruzioneNativa &q, int fetta)> &leggi)
{
    sqlite3 *propria = FunzioniSqlite::connessione(db.connessione());
    const char *file = propria ? sqlite3_db_filename(propria, "main") : nullptr;
    if (!file || !*file || fette < 1)
        return false;
    const qint64 passo = righePerFetta(primo, ultimo, fette);
    std::vector<Connessione> connessioni(static_cast<size_t>(fette));
    std::vector<std::unique_ptr<IstruzioneNativa>> istruzioni;
    for (int i = 0; i < fette; ++i) {
        if (!connessioni[size_t(i)].apri(file))
            return false;
        auto q = std::make_unique<IstruzioneNativa>(db, connessioni[size_t(i)].c);
        if (!q->prepara(sql))
            return false;
        for (int v = 0; v < valori.size(); ++v)
            q->bindValore(v, valori.at(v));
        const qint64 da = primo + passo * i;
        q->bindIntero(int(valori.size()), da);
        q->bindIntero(int(valori.size()) + 1, i == fette - 1 ? ultimo : std::min(ultimo, da + passo - 1));
        istruzioni.push_back(std::move(q));
    }
    std::vector<char> riuscite(static_cast<size_t>(fette), 0);
    {
        std::atomic<int> prossima{0};
        const auto lavora = [&] {
            for (int i = prossima++; i < fette; i = prossima++)
                riuscite[size_t(i)] = leggi(*istruzioni[size_t(i)], i) ? 1 : 0;
        };
        std::vector<std::thread> fili;
        for (int i = 1; i < std::min(fette, std::max(1, QThread::idealThreadCount())); ++i)
            fili.emplace_back(lavora);
        lavora(); // this thread reads too
        for (auto &f : fili)
            f.join();
    }
    for (int i = 0; i < fette; ++i)
        if (!riuscite[size_t(i)] || istruzioni[size_t(i)]->fallita())
            return false;
    return true;
}

namespace {

// A connection of a split read: closed when it goes, on every path.
struct ConnessioneServer
{
    PGconn *c = nullptr;
    ConnessioneServer() = default;
    ConnessioneServer(const ConnessioneServer &) = delete;
    ConnessioneServer &operator=(const ConnessioneServer &) = delete;
    ~ConnessioneServer()
    {
        if (c)
            Pq::funzioni()->PQfinish(c);
    }
};

// The company connection's own parameters, as libpq holds them (the password among them: it
// goes to the server and nowhere else).
struct ParametriServer
{
    std::vector<QByteArray> chiavi, valori;
    std::vector<const char *> k, v; // null-terminated, for PQconnectdbParams

    bool leggi(PGconn *conn)
    {
        const Pq::Funzioni &pq = *Pq::funzioni();
        PQconninfoOption *o = pq.PQconninfo(conn);
        if (!o)
            return false;
        for (PQconninfoOption *p = o; p->keyword; ++p) {
            if (!p->val)
                continue;
            chiavi.emplace_back(p->keyword);
            valori.emplace_back(p->val);
        }
        pq.PQconninfoFree(o);
        for (size_t i = 0; i < chiavi.size(); ++i) {
            k.push_back(chiavi[i].constData());
            v.push_back(valori[i].constData());
        }
        k.push_back(nullptr);
        v.push_back(nullptr);
        return !chiavi.empty();
    }
};

// A snapshot's name as the server gives it ("00000003-0000001B-1"): it goes into a statement's
// text (SET TRANSACTION SNAPSHOT takes no parameter), so nothing else is taken.
bool nomeIstantanea(const QByteArray &n)
{
    return !n.isEmpty() && n.size() < 64 && std::all_of(n.begin(), n.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == '-';
    });
}

// The settings of the company's session that shape the values a read gives (Qt's driver sets some
// of them as it connects): a helper connection takes them from it.
const char *const ImpostazioniSessione[]
    = {"DateStyle", "IntervalStyle", "TimeZone", "extra_float_digits", "client_encoding", "bytea_output", "search_path"};

QByteArray limiteBlocco(qint64 blocco)
{
    return '(' + QByteArray::number(blocco) + ",0)";
}

} // namespace

FettePostgres::FettePostgres(DatabaseAzienda &db)
    : m_db(db)
{}

QString FettePostgres::condizione(const QString &alias)
{
    return QStringLiteral("%1.ctid >= CAST(? AS tid) AND %1.ctid < CAST(? AS tid)").arg(alias);
}

bool FettePostgres::prepara(const QString &tabella)
{
    m_fette = 1;
    m_istantanea.clear();
    const Pq::Funzioni *pq = Pq::funzioni();
    PGconn *conn = IstruzionePostgres::connessione(m_db);
    // A snapshot cannot be exported from a savepoint; a server before 14 scans no block range.
    if (!conn || !pq->PQconnectdbParams || m_db.livelloTransazione() != 1
        || pq->PQtransactionStatus(conn) != PQTRANS_INTRANS || pq->PQserverVersion(conn) < 140000)
        return true;
    // Whether this transaction has written anything (it then has an id of its own), the table's
    // blocks and rows, and the snapshot, exported only for a large table that can be split. The
    // rows are the most of the live count, the last analysis scaled to the blocks now, and the
    // blocks (a table never analysed, whose live count is not yet in: about one row a block).
    QString impostazioni;
    for (const char *n : ImpostazioniSessione)
        impostazioni += QStringLiteral(", current_setting('%1')").arg(QLatin1String(n));
    IstruzionePostgres q(m_db);
    if (!q.prepara(
            QStringLiteral(
                "SELECT t.libera, t.blocchi, t.righe, CASE WHEN t.libera AND t.righe >= ? THEN pg_export_snapshot() "
                "END%1 FROM (SELECT s.libera, s.blocchi, greatest(s.blocchi, s.vive, CASE WHEN s.pagine > 0 AND "
                "s.stimate > 0 THEN CAST(s.stimate / s.pagine * s.blocchi AS bigint) ELSE 0 END) AS righe FROM "
                "(SELECT pg_current_xact_id_if_assigned() IS NULL AS libera, pg_relation_size(c.oid) / "
                "CAST(current_setting('block_size') AS bigint) AS blocchi, pg_stat_get_live_tuples(c.oid) AS vive, "
                "c.reltuples AS stimate, c.relpages AS pagine FROM pg_class c WHERE c.oid = to_regclass(?) OFFSET 0) s "
                "OFFSET 0) t")
                .arg(impostazioni)))
        return false;
    q.bindIntero(0, std::max<qint64>(RigheMinime, 1));
    q.bindTesto(1, DialettoSql::id(DialettoPostgres::nomeFisico(tabella)));
    if (!q.passo())
        return !q.fallita();
    const bool libera = q.intero(0) != 0;
    m_blocchi = q.intero(1);
    const QByteArray istantanea = q.nullo(3) ? QByteArray() : q.utf8(3).toByteArray();
    m_impostazioni.clear();
    for (int i = 0; i < int(std::size(ImpostazioniSessione)); ++i)
        m_impostazioni << QString::fromLatin1(ImpostazioniSessione[i]) << q.testo(4 + i);
    while (q.passo()) {
    }
    if (q.fallita())
        return false;
    if (!libera || !nomeIstantanea(istantanea) || m_blocchi < 1)
        return true;
    m_istantanea = istantanea;
    const int fette = FetteImposte > 0 ? FetteImposte
                                       : 2 * std::min(Connessioni, std::max(1, QThread::idealThreadCount()));
    m_fette = int(std::clamp<qint64>(fette, 1, m_blocchi));
    return true;
}

bool FettePostgres::leggi(const QString &sql,
                          const QVariantList &valori,
                          const std::function<bool(IstruzionePostgres &q, int fetta)> &leggi)
{
    const int fette = m_fette;
    PGconn *propria = IstruzionePostgres::connessione(m_db);
    ParametriServer parametri;
    if (fette < 2 || m_istantanea.isEmpty() || !propria || !parametri.leggi(propria))
        return false;
    const Pq::Funzioni &pq = *Pq::funzioni();
    const int connessioni = std::min({fette, Connessioni, std::max(1, QThread::idealThreadCount())});
    const qint64 passo = std::max<qint64>(1, (m_blocchi + fette - 1) / fette);
    // Its snapshot first of all; no plan but the block range scan, which gives the rows in the
    // table's order as a whole scan does (never an index's order); a lock another holds is
    // waited for no longer than on the company's connection; the company session's settings.
    const QByteArray avvio = inizio(true);
    QStringList assegna;
    for (int i = 0; i < m_impostazioni.size(); i += 2)
        assegna << QStringLiteral("set_config(?, ?, true)");
    const QString impostazioni = QStringLiteral("SELECT ") + assegna.join(QStringLiteral(", "));
    std::vector<ConnessioneServer> aperte(static_cast<size_t>(connessioni));
    std::atomic<int> prossima{0};
    std::atomic<bool> fallita{false};
    const auto lavora = [&](int n) {
        ConnessioneServer &c = aperte[size_t(n)];
        c.c = pq.PQconnectdbParams(parametri.k.data(), parametri.v.data(), 0);
        if (!c.c || pq.PQstatus(c.c) != CONNECTION_OK) {
            fallita = true;
            return;
        }
        PGresult *r = pq.PQexec(c.c, avvio.constData());
        const bool pronta = r && pq.PQresultStatus(r) == PGRES_COMMAND_OK;
        pq.PQclear(r);
        if (!pronta) {
            fallita = true;
            return;
        }
        {
            IstruzionePostgres q(m_db, c.c);
            if (!q.prepara(impostazioni)) {
                fallita = true;
                return;
            }
            for (int i = 0; i < m_impostazioni.size(); ++i)
                q.bindTesto(i, m_impostazioni.at(i));
            if (!q.esegui()) {
                fallita = true;
                return;
            }
        }
        for (int i = prossima++; i < fette && !fallita; i = prossima++) {
            IstruzionePostgres q(m_db, c.c);
            // A row a result costs the client more than the server's scan.
            q.perBlocchi(20000);
            if (!q.prepara(sql)) {
                fallita = true;
                return;
            }
            for (int v = 0; v < valori.size(); ++v)
                q.bindValore(v, valori.at(v));
            q.bindUtf8(int(valori.size()), limiteBlocco(passo * i));
            // The last slice to the table's end, past the blocks counted.
            q.bindUtf8(int(valori.size()) + 1,
                       limiteBlocco(i == fette - 1 ? qint64(std::numeric_limits<quint32>::max()) : passo * (i + 1)));
            if (!leggi(q, i) || q.fallita())
                fallita = true;
        }
    };
    // Out of memory or threads the read is left to the company's connection, not the program.
    const auto protetta = [&](int n) {
        try {
            lavora(n);
        } catch (const std::exception &) {
            fallita = true;
        }
    };
    {
        std::vector<std::thread> fili;
        for (int n = 1; n < connessioni && !fallita; ++n) {
            try {
                fili.emplace_back(protetta, n);
            } catch (const std::exception &) {
                fallita = true;
            }
        }
        protetta(0); // this thread reads too
        for (auto &f : fili)
            f.join();
    }
    return !fallita && prossima >= fette;
}

QByteArray FettePostgres::inizio(bool soloBlocchi) const
{
    return "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; SET TRANSACTION SNAPSHOT '" + m_istantanea + "'; "
           + (soloBlocchi ? QByteArray("SET LOCAL enable_seqscan = off; SET LOCAL enable_indexscan = off; SET LOCAL "
                                       "enable_indexonlyscan = off; SET LOCAL enable_bitmapscan = off; SET LOCAL "
                                       "max_parallel_workers_per_gather = 0; ")
                          : QByteArray())
           + "SET LOCAL lock_timeout = '" + QByteArray::number(DatabaseAzienda::AttesaBloccoMs) + "ms'";
}

std::thread FettePostgres::leggiAParte(const QString &sql,
                                       const QVariantList &valori,
                                       const QStringList &piano,
                                       std::function<bool(IstruzionePostgres &q)> leggi,
                                       bool &riuscita) const
{
    riuscita = false;
    PGconn *propria = IstruzionePostgres::connessione(m_db);
    auto parametri = std::make_shared<ParametriServer>();
    if (m_istantanea.isEmpty() || !propria || !parametri->leggi(propria))
        return {};
    const Pq::Funzioni &pq = *Pq::funzioni();
    DatabaseAzienda &db = m_db;
    const QByteArray avvio = inizio(false);
    const QStringList impostazioni = m_impostazioni + piano;
    const auto lavora = [&pq, &db, &riuscita, parametri, avvio, impostazioni, sql, valori, leggi = std::move(leggi)] {
        ConnessioneServer c;
        c.c = pq.PQconnectdbParams(parametri->k.data(), parametri->v.data(), 0);
        if (!c.c || pq.PQstatus(c.c) != CONNECTION_OK)
            return;
        PGresult *r = pq.PQexec(c.c, avvio.constData());
        const bool pronta = r && pq.PQresultStatus(r) == PGRES_COMMAND_OK;
        pq.PQclear(r);
        if (!pronta)
            return;
        QStringList assegna;
        for (int i = 0; i < impostazioni.size(); i += 2)
            assegna << QStringLiteral("set_config(?, ?, true)");
        {
            IstruzionePostgres q(db, c.c);
            if (!q.prepara(QStringLiteral("SELECT ") + assegna.join(QStringLiteral(", "))))
                return;
            for (int i = 0; i < impostazioni.size(); ++i)
                q.bindTesto(i, impostazioni.at(i));
            if (!q.esegui())
                return;
        }
        IstruzionePostgres q(db, c.c);
        q.perBlocchi(20000);
        if (!q.prepara(sql))
            return;
        for (int v = 0; v < valori.size(); ++v)
            q.bindValore(v, valori.at(v));
        riuscita = leggi(q) && !q.fallita();
    };
    // Out of memory or threads the read is left to the caller.
    try {
        return std::thread([lavora, &riuscita] {
            try {
                lavora();
            } catch (const std::exception &) {
                riuscita = false;
            }
        });
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace LetturaParallela
