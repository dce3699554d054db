#pragma once

#include "core/db/DatabaseAzienda.h"

#include <QFileDevice>
#include <QString>

// Whole-database copies of a company that nobody else writes to meanwhile. SQLite: a copy
// through the engine (whatever its journal holds), written beside the target and renamed
// into place. PostgreSQL: a pg_dump archive (custom format), the program run with an argument
// list and the password in its environment.
namespace CopieDatabase {

[[nodiscard]] bool copia(const ParametriConnessione &p, const QString &file, ErroreDb *errore);
// The file holds a whole company database of the engine (SQLite: it opens, passes the
// integrity check and has the company table; PostgreSQL: pg_restore can read the archive).
[[nodiscard]] bool verifica(const ParametriConnessione &p, const QString &file, ErroreDb *errore);
// Puts the copy in the place of the database. The current database stays until the restored
// one is complete and opens: SQLite checks the copy, writes it beside the database and renames
// it over; PostgreSQL restores into a new database, which then takes the company's name.
// Restore and compaction close every connection of the program to the database meanwhile
// (ConnessioniChiuse) and open them again after.
[[nodiscard]] bool ripristina(const ParametriConnessione &p, const QString &file, ErroreDb *errore);
// Compacts a database: SQLite rewrites it into a work file renamed over it; PostgreSQL runs
// VACUUM FULL. False, the database as it was, on failure.
[[nodiscard]] bool compatta(const ParametriConnessione &p, const QString &fileLavoro, ErroreDb *errore);

// Files that hold a company (the database, its copies, .BAK, trial-run and temporary copies,
// archives) hold its secrets too: 0600, or 0660 where their folder is shared with its group
// (as the company parameter files are); a copy is never more open than the file it copies
// (`origine`). The mode such a file gets, and giving it to a file already written.
QFileDevice::Permissions permessiFileAzienda(const QString &file, const QString &origine = {});
bool proteggiFileAzienda(const QString &file, const QString &origine = {});
// A copy of the open database through the engine (VACUUM INTO) into a new file made first with
// that mode: never readable by others, not even while it is written.
[[nodiscard]] bool copiaInFile(DatabaseAzienda &db, const QString &file);
// A file copied into a new one made first with the mode of a copy of it. Refused (false, nothing
// opened) when either is a file of a database this process holds open through SQLite: closing
// any descriptor of a file drops every lock the process holds on it.
[[nodiscard]] bool copiaFile(const QString &da, const QString &a);
// A program folder: 0700, or 0770 under a parent shared with its group; made with its parents.
bool creaCartella(const QString &cartella);

// The libpq connection text of a company database without its password (pg_dump, pg_restore).
QString testoConnessionePostgres(const ParametriConnessione &p, const QString &database);

} // namespace CopieDatabase
