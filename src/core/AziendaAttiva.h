#pragma once

#include "core/db/DatabaseAzienda.h"

#include <QString>
#include <QVariant>

// The active company (AZIATTI.INI) and the companies' parameter files (D_AZI/<code>PARAM.INI):
// ANSI text, one value a line, label lines skipped by position.

// Results of LeggiAziendaAttiva.
enum : int {
    AziendaLetta = -1,        // company and parameters read, database path valid
    AziendaErrore = 0,        // D_AZI or the parameter file missing, bad path, an error
    AziendaNessunaAttiva = 1, // AZIATTI.INI cannot be read
};

inline const QString CodiceAziendaEsempio = QStringLiteral("DIM");

// Runs PreparaAziendaEsempio, then reads AZIATTI.INI and the active company's parameter file
// into the session.
int LeggiAziendaAttiva();
// Writes AZIATTI.INI from CodiceAziendaAttiva.
void StoreAziendaAttiva();
// Writes the parameter file of a company; the password is given in clear and stored encoded.
// tipoDatabase: a number is written " n ", a text unchanged. False on any error, no message.
[[nodiscard]] bool ScriviParametriAzienda(const QString &codice,
                                          const QString &archiviComuni,
                                          const QString &archiviAzienda,
                                          const QString &idPostazione,
                                          const QVariant &tipoDatabase,
                                          const QString &utenteDatabase,
                                          const QString &password);
// Installs the sample company DIM from the resources while its database is missing from
// ARCHIVI; a file there that cannot be read is reported and left alone.
void PreparaAziendaEsempio();

// The installation's firm name and VAT number (Corvella.ini) into the session, for the prints'
// "Elaborato presso".
void LeggiDatiInstallazione();
// A company code: one to three letters or digits.
bool IsCodiceAziendaValido(const QString &codice);

// The contents of a parameter file (lines 2, 4, 6, 8, 10, 12; the password decoded).
struct FileParametriAzienda
{
    int coppieLette = 0; // label/value pairs read (0-6)
    QString archiviComuni;
    QString archiviAzienda;
    QString idPostazione;
    QString tipoDatabase;
    QString utenteDatabase;
    QString password;
    bool vuoto = true; // a file of zero bytes
};
[[nodiscard]] bool LeggiFileParametri(const QString &percorso, FileParametriAzienda *p);

// Program folder files, found whatever the case of their names.
QString PercorsoAziAtti();
QString CartellaDAzi();
QString PercorsoFileParametri(const QString &codice);

// The engine a company lives on from its "[Tipo database]" line: 1 PostgreSQL, else SQLite.
MotoreDb MotoreDaTipo(const QString &tipoDatabase);
// Where the company database is: SQLite <folder>/<code>ARCHI.MDB; PostgreSQL the folder line is
// the server's connection text and the database is named after the code (unless the text
// names one with dbname=).
ParametriConnessione ConnessioneAzienda(const QString &codice,
                                        const QString &archiviAzienda,
                                        const QString &tipoDatabase,
                                        const QString &utente,
                                        const QString &password);
// The session's company database, with the session's password.
ParametriConnessione ConnessioneAziendaAttiva();
// The active company's database as LeggiAziendaAttiva will find it, read from the same files
// without a word to the user and without touching the session: none when anything is amiss.
ParametriConnessione ConnessioneAziendaAttivaPrevista();
// Opens the session's database on the active company's connection (closing the current one
// first when asked); on failure tells the user and returns false.
[[nodiscard]] bool ApriDatabaseAzienda(bool chiudiPrima = false);
// The text the session keeps as PathDatabaseAzienda.
QString PercorsoDatabaseAzienda(const ParametriConnessione &p);
// Whether the company database exists (the file, or the database on the server).
bool EsisteDatabaseAzienda(const ParametriConnessione &p);
