#pragma once

#include "core/db/DatabaseAzienda.h"
#include "core/db/Schema.h"

#include <QString>
#include <QStringList>

// Making company databases: the template from the declared schema, a company from the
// template on either engine, and the least schema alignment (missing tables, columns and
// indexes added).
namespace CreazioneDatabase {

// Creates a new SQLite file holding every declared table (the template Corvella.mdb).
// Refuses an existing file.
[[nodiscard]] bool creaFileSqlite(const QString &percorso, const Schema &schema, QString *errore);

// A new company database from the template: on SQLite a copy of the template file (written
// beside and renamed into place); on PostgreSQL a new database with the citext extension,
// every declared table and the template's rows. Refuses a destination that exists.
[[nodiscard]] bool creaDaTemplate(const ParametriConnessione &destinazione,
                                  const QString &percorsoTemplate,
                                  QString *errore);

// PostgreSQL only: drops a database (tests and company deletion).
[[nodiscard]] bool eliminaDatabasePostgres(const ParametriConnessione &p, QString *errore);
bool esisteDatabasePostgres(const ParametriConnessione &p);

// Creates the declared tables that the open database lacks, adds missing columns and indexes
// to those it has; names what it added in *aggiunte. Nothing is dropped; false when any table
// could not be aligned.
[[nodiscard]] bool allineaSchema(DatabaseAzienda &db, const Schema &schema, QStringList *aggiunte = nullptr);

struct OpzioniAllineamento
{
    bool aumentaDecimali = false;         // currency columns declared double now become double
    QString destinazione;                 // the database named in the report
    QStringList *rapporto = nullptr;      // the upgrade report's lines
    QStringList *indiciForzati = nullptr; // "table - index" built without the uniqueness the rows break
};
// The same, as the schema upgrade runs it: also enlarges text columns narrower than declared,
// rebuilds indexes held in another form, writes the report's lines. A table that fails is
// reported, rolled back on its own and counted in *tabelleInErrore; false only when the
// transaction itself fails.
[[nodiscard]] bool allineaSchema(DatabaseAzienda &db,
                                 const Schema &schema,
                                 const OpzioniAllineamento &opzioni,
                                 QStringList *aggiunte,
                                 int *tabelleInErrore);

// Copies every row of the named tables from one open database to another (same columns).
[[nodiscard]] bool copiaRighe(DatabaseAzienda &da, DatabaseAzienda &a, const QStringList &tabelle, QString *errore);

// Loads sample rows: each <Tabella>.tsv of the folder holds a header line of column names and
// one tab-separated line per row ("\N" for Null; dates yyyy-MM-dd; decimals with a point).
// A table whose name cannot be a file name is named by a first line "#TABLE <name>" instead.
[[nodiscard]] bool caricaTsv(DatabaseAzienda &db, const QString &cartella, QString *errore);

} // namespace CreazioneDatabase
