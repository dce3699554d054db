#pragma once

#include "core/db/DatabaseAzienda.h"

#include <QString>

#include <optional>

// The company database session and its password. On SQLite the password is checked against
// the fingerprint the database keeps (ProtezioneDb); on PostgreSQL it is the server login's.
// The parameter file keeps it under a reversible encoding, since it must give it back to open
// the server.

// A SQLite company database on a network share: warns that it is for one workstation only.
void AvvisaSeArchivioInRete(const ParametriConnessione &p);
// Reads "TransazioniDisabilitaTutte" of Corvella.ini into the session: on only for "1"; an
// empty value counts as the default. Kept for whoever asks; saves run in transactions anyway.
void IsTransazioniDisabilitate();
// Commits whatever is pending on the session's database, ignoring errors.
void ConfermaTransazioneIgnoraErrori();

// True when the database does not open without a password.
bool PresentePasswordInDB(const ParametriConnessione &p);
// True when the database opens with p.password. With `aperto`, a database that opened is
// handed over to it open, so that the caller need not open it a second time.
bool VerificaPasswordDB(const ParametriConnessione &p, DatabaseAzienda *aperto = nullptr);
// Sets, changes or (SQLite) removes the password of a database nobody has open. SQLite: the
// database is copied into a work file (<name>~.MDB) with the new password, which then replaces
// the file in one step. PostgreSQL: the login's password is changed on the server.
[[nodiscard]] bool ImpostaPasswordDB(const ParametriConnessione &p, const QString &vecchia, const QString &nuova);

// The 13 upper-case letters that mask stored passwords: the key "ChiavePassword" of section
// "ParametriGenerali" of Corvella.ini, or the installation default.
QString ChiavePassword();
QString MascheraPassword(const QString &testo);
QString CodificaPassword(const QString &password);
QString DecodificaPassword(const QString &codificata);
// CodificaPassword, or nullopt for a password the stored form cannot carry (characters outside
// Windows-1252, 50 characters or more, a masked character of code 255).
std::optional<QString> CodificaPasswordSicura(const QString &password);
