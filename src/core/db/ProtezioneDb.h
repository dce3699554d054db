#pragma once

#include <QString>
#include <QtGlobal>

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
// The PBKDF2-SHA256 fingerprint of a password with the given salt, hex.
QString impronta(const QString &password, const QByteArray &sale, int iterazioni);
QByteArray nuovoSale();

// Stored fingerprints carry their own count: "pbkdf2-sha256$<iterations>$<salt>$<fingerprint>".
// A new one uses the current count; an older, lower count still verifies and is upgraded by
// the caller after a successful check.
int iterazioniCorrenti();
QString creaImpronta(const QString &password);
// False for a text that is not a fingerprint.
bool improntaCorrisponde(const QString &memorizzata, const QString &digitata);
bool eImpronta(const QString &memorizzata);
bool improntaDaAggiornare(const QString &memorizzata);
// Nanoseconds this process has spent computing fingerprints: the start-up benchmark tells the
// password check from the rest of the start.
qint64 tempoImpronte();
// Tests only: a low count keeps the suite fast; 0 restores the real one.
void impostaIterazioniPerProve(int iterazioni);

} // namespace ProtezioneDb
