#pragma once

#include <QString>

class DatabaseAzienda;

// The database password of a SQLite company database. SQLite has no file password, so the
// program keeps a salted PBKDF2-SHA256 fingerprint in [Protezione Database] and checks the
// password against it at every opening. On PostgreSQL the password is the server login's.
namespace ProtezioneDb {

bool protetto(DatabaseAzienda &db);
// True when the database has no password or the password matches; false, with the engine's
// error in the database's last error, when the fingerprint cannot be read.
bool verifica(DatabaseAzienda &db, const QString &password);
// Sets (or, with an empty password, removes) the fingerprint.
[[nodiscard]] bool imposta(DatabaseAzienda &db, const QString &password);
// The fingerprint of a password with the given salt, hex; shared with user passwords.
QString impronta(const QString &password, const QByteArray &sale, int iterazioni);
QByteArray nuovoSale();

} // namespace ProtezioneDb
