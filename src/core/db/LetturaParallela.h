#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

class DatabaseAzienda;
class IstruzioneNativa;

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

} // namespace LetturaParallela
