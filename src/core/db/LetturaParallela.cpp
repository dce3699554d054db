#include "core/db/LetturaParallela.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/FunzioniSqlite.h"
#include "core/db/IstruzioneNativa.h"

#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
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

} // namespace LetturaParallela
