#pragma once

#include "core/db/DatabaseAzienda.h"

#include <QString>

// User data sources of unixODBC through which outside programs (the label program) read the
// company database: the SQLite ODBC driver for a database file, psqlODBC for a PostgreSQL
// server. The entries go into the user's odbc.ini, which is kept readable by its owner only
// because a PostgreSQL entry holds the login's password, as psqlODBC needs it there.

// The driver names as Debian's packages register them in odbcinst.ini.
QString DriverOdbc(MotoreDb motore);
bool DriverOdbcInstallato(const QString &driver);

// True when unixODBC accepts the name (no []{}(),;?*=!@\ and not too long).
bool ValidaDSN(const QString &nome);
// Removes the user data source; false when there is none of that name.
bool RimuoviDSNAccess(const QString &nome);
// A data source on a SQLite company file. The server is kept as written; the database password
// is not stored: the SQLite file has none (the program's own lock is checked by the program).
// The driver is told to load the program's SQLite extension (FunzioniSqlite::fileEstensione).
bool CreaDSNAccess(const QString &server,
                   const QString &descrizione,
                   const QString &nome,
                   const QString &fileDatabase,
                   const QString &password);
// A data source on the company database the parameters name, on either engine.
bool CreaDSNAzienda(const ParametriConnessione &p, const QString &nome, const QString &descrizione);
// The user's odbc.ini.
QString FileOdbcUtente();
