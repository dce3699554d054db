#pragma once

#include "core/db/DatabaseAzienda.h"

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

// The libpq connection text of a company database without its password (pg_dump, pg_restore).
QString testoConnessionePostgres(const ParametriConnessione &p, const QString &database);

} // namespace CopieDatabase
