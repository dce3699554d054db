#pragma once

#include "core/db/DatabaseAzienda.h"

#include <QString>
#include <QStringList>

#include <functional>

// Company management's engine: the list of the companies found in D_AZI, one line each, the
// code in its first three characters; creating, deleting, duplicating and transferring
// companies.
namespace GestioneAziende {

// Lines of the list, sorted by code; titolo is the window's caption for the messages.
QStringList ElencoAziende(const QString &titolo);
// The line of one company: its name, "Azienda non installata", or why it cannot be reached.
QString RigaAzienda(const QString &codice,
                    const QString &archiviAzienda,
                    const QString &tipoDatabase,
                    const QString &utente,
                    const QString &password,
                    const QString &titolo);
QString CodiceDaRiga(const QString &riga);
// The index of the active company's line, else 0; -1 for an empty list.
int RigaAziendaAttiva(const QStringList &righe);

// How a creation or a duplication ended: FineProgramma when the new company's files cannot
// be read back (the program cannot go on).
enum class EsitoOperazione { Fatta, NonFatta, FineProgramma };

// Asks the password of a database until one opens it (true, *password set) or the user gives
// up (false). The windows pass the password dialog; tests a script.
using ChiediPassword = std::function<bool(const ParametriConnessione &, QString *password)>;

// Whether two paths lie on one file system (the nearest existing folder of each).
bool StessoFileSystem(const QString &a, const QString &b);

// A whole company database copied into a new one that must not exist yet: SQLite to SQLite
// through a consistent snapshot, PostgreSQL to a database of the same server as a copy of
// it, across engines the template's tables filled with the source's rows. A half-made copy
// is removed.
[[nodiscard]] bool CopiaDatabase(const ParametriConnessione &da, const ParametriConnessione &a, QString *errore);
// Removes a company database: the file with its journal files, or the server database.
[[nodiscard]] bool EliminaDatabase(const ParametriConnessione &p, QString *errore);

// The data of the "Dati azienda" frame.
struct DatiAzienda
{
    QString codice;
    QString archiviComuni;
    QString archiviAzienda; // SQLite: the folder; PostgreSQL: the server's connection text
    QString idPostazione;
    int tipoDatabase = 0;
    QString utente;
    QString password;
    QString modello; // a database file, or the code of a company of this installation
};

// "Azienda <code> gia' codificata" when the company has a parameter file.
bool GiaCodificata(const QString &codice, const QString &titolo);

// A new company from an existing database of that name, a model or the template. The new
// database is checked before anything else changes; on success the parameter file is written,
// AZIATTI.INI names it and it is the session's open database. On failure the user is told,
// nothing of the previous company changes and its database is open again.
[[nodiscard]] EsitoOperazione CreaAzienda(DatiAzienda &dati, const ChiediPassword &chiedi, const QString &titolo);

// Deletes a company that is not the active one: its database, its logo and its parameter
// file (the caller has asked). False, with the reason told, when it was not deleted.
[[nodiscard]] bool EliminaAzienda(const QString &codice, const QString &titolo);

// Copies a company under a new code and makes the copy the active company (open as the
// session's database). On failure the user is told and the previous company is open again.
[[nodiscard]] EsitoOperazione DuplicaAzienda(const QString &codice, const QString &nuovoCodice, const QString &titolo);

// Imports the companies of a previous installation folder; the lines of those added.
QStringList TrasferisciAziende(const QString &cartellaPrecedente, const QString &titolo);
// One parameter file of that folder; its line, or empty when nothing was transferred.
QString TrasferisciAzienda(const QString &cartellaPrecedente, const QString &nomeFile, const QString &titolo);

} // namespace GestioneAziende
