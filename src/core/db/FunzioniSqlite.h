#pragma once

#include <QSqlDatabase>
#include <QString>

// Case-insensitive text on SQLite, accented letters included: SQLite's own NOCASE and LIKE fold
// ASCII letters only. Text columns are declared with the collation below, and every connection
// registers it together with a like() that folds the same way.
struct sqlite3;

namespace FunzioniSqlite {

// The collation name text columns are declared with.
inline const QString Collazione = QStringLiteral("MAIUSCOLEMINUSCOLE");

// Registers the collation and like() on an open connection; false when the driver gives no
// SQLite handle.
bool registra(const QSqlDatabase &db);
// The same on a connection opened straight on SQLite.
bool registra(sqlite3 *s);
// The SQLite connection under a Qt one; nullptr for any other engine or a closed one.
sqlite3 *connessione(const QSqlDatabase &db);

// The same functions as a SQLite loadable extension, for outside tools (the sqlite3 shell's
// .load, the ODBC driver's LoadExt): the file beside the program, else the build tree's; empty
// when neither is there.
QString fileEstensione();

// The stamp ("hWnd|ClientName") the connection's current transaction writes for, empty for
// none: the stamp triggers keep a row's unchanged stamp only when it is this one (see
// DatabaseAzienda::dichiaraMarcaPropria).
void impostaMarcaPropria(sqlite3 *s, const QByteArray &marca);

// The FTS5 query (phrases joined by AND) of a trigram index pattern (% any run, _ one character,
// no escape): every literal run of three characters or more; empty when there is none.
QString interrogazioneTrigrammi(const QString &modello);

// Where a text's block starts in the row numbers of an ordered trigram index: a number that
// never decreases as texts go up in the collation's order (the leading characters coded by how
// often they occur, as far as 44 bits reach), shifted left by BitsPosto. Texts equal for the
// collation share a block; a Null text counts as empty.
constexpr int BitsPosto = 19;
qint64 inizioBlocco(QStringView testo);
// The same code's cumulative shares (the end, code points 0-255, everything above: 259
// bounds from 0 to the total), for the same numbers computed inside another engine.
QList<quint32> confiniSimboliBlocco();

// The two comparisons themselves (the collation's order, the pattern match with % and _).
int confronta(QStringView a, QStringView b);
bool corrisponde(QStringView testo, QStringView modello, char32_t escape = 0);

} // namespace FunzioniSqlite
