#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <thread>

class DatabaseAzienda;
class IstruzioneNativa;
class IstruzionePostgres;

// A large read of one SQLite table split by row id over several threads, each slice on a
// connection of its own to the company's file. Every slice reads what the company's connection
// reads only inside a write transaction (BEGIN IMMEDIATE: no other writer can commit meanwhile)
// before anything is written in it (rows written but not committed are not seen by other
// connections); fette() checks both.
namespace LetturaParallela {

// Tables with fewer rows than this are read on the company's connection alone.
extern qint64 RigheMinime;
// Slices of a split read: 0 as many as the cores available (tests name a number).
extern int FetteImposte;

// How many slices a read of `righe` rows takes now: 1 (no split) on PostgreSQL, outside a
// transaction, after a write in it, or on a small table; else a few per core available.
int fette(DatabaseAzienda &db, qint64 righe);

// The first and last row id of a table (0 and -1 when it is empty).
bool estremi(DatabaseAzienda &db, const QString &tabella, qint64 &primo, qint64 &ultimo);

// The row ids a slice covers at most (the last may cover fewer).
qint64 righePerFetta(qint64 primo, qint64 ultimo, int fette);

// Runs `sql` on `fette` slices of the row ids from `primo` to `ultimo`, as many at once as there
// are cores, each thread taking the next slice when done with one: `valori` bound
// first, then the slice's first and last row id (the last two "?" of `sql`, which the caller
// puts in a condition on the table's rowid). `leggi(q, fetta)` steps one slice's statement on
// its own thread, touching nothing shared without a lock, and returns false to stop. True when
// every slice was read to its end; false when a connection could not be opened or a read
// failed or stopped (nothing is recorded on db: the caller reads again on its own connection).
bool leggi(DatabaseAzienda &db,
           const QString &sql,
           const QVariantList &valori,
           qint64 primo,
           qint64 ultimo,
           int fette,
           const std::function<bool(IstruzioneNativa &q, int fetta)> &leggi);

// The same split on PostgreSQL, by ranges of the table's blocks (its rows' ctid), each slice on a
// connection of this program's own, opened with the company connection's parameters, in a
// read-only transaction on the snapshot the company's transaction exports. Each slice then reads
// what the company's connection reads, as long as nothing has been written in its transaction:
// prepara() asks the server that too. A few connections, not one per core: the server serves
// every workstation.
class FettePostgres
{
public:
    // Connections a split read opens at most.
    static constexpr int Connessioni = 6;

    explicit FettePostgres(DatabaseAzienda &db);

    // Whether a read of `tabella` can be split now, asked of the server (one round trip) only
    // where the client already sees it may: PostgreSQL 14 or later (block range scans), the
    // outermost transaction open and nothing written in it, a large table. False when that
    // statement failed on the company's connection (the failure is recorded and the
    // transaction is failed, as after any statement); true otherwise, fette() telling how many.
    [[nodiscard]] bool prepara(const QString &tabella);
    int fette() const { return m_fette; }

    // The condition a slice's statement ends with, on the table's alias: its two "?" are the
    // slice's bounds, bound by leggi().
    static QString condizione(const QString &alias);

    // Runs `sql` on each slice, `valori` bound first, then the slice's bounds. `leggi(q, fetta)`
    // steps one slice's statement on its own thread, touching nothing shared without a lock,
    // and returns false to stop. True when every slice was read to its end; false when a
    // connection could not be opened or take the snapshot, or a read failed or stopped: nothing
    // is recorded on the company's database, and the caller reads again on its own connection.
    // Every connection opened is closed before it returns.
    bool leggi(const QString &sql,
               const QVariantList &valori,
               const std::function<bool(IstruzionePostgres &q, int fetta)> &leggi);

    // One more read in the slices' snapshot, for a read beside the company's connection once the
    // slices are over (it sees nothing this transaction wrote since prepara()): `sql` runs on a
    // connection of its own with the company session's settings and `piano` (planner settings,
    // name and value in turn), stepped by `leggi(q)` on the thread returned, which touches nothing
    // shared without a lock; `riuscita` then says whether it was read to its end. The caller joins
    // the thread. No thread when there is no snapshot to share (riuscita stays false). Nothing is
    // recorded on the company's database.
    [[nodiscard]] std::thread leggiAParte(const QString &sql,
                                          const QVariantList &valori,
                                          const QStringList &piano,
                                          std::function<bool(IstruzionePostgres &q)> leggi,
                                          bool &riuscita) const;

private:
    // The statement a helper connection begins with: its snapshot, its plans and lock waits.
    QByteArray inizio(bool soloBlocchi) const;

    DatabaseAzienda &m_db;
    int m_fette = 1;
    qint64 m_blocchi = 0;
    QByteArray m_istantanea;    // the exported snapshot's name
    QStringList m_impostazioni; // the company session's settings, name and value in turn
};

} // namespace LetturaParallela
