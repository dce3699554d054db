#pragma once

#include "core/db/DatabaseAzienda.h"

#include <QString>
#include <QStringList>

// The schema check at every company opening: when the template is newer than the one recorded
// for the database in convers.ini, the database is upgraded (asking first, except for the
// sample company), the template's date recorded and an empty place list filled.
void VerificaVersioneArchivi(const QString &percorsoTemplate,
                             const ParametriConnessione &database,
                             const QString &percorsoDatabase);
// Brings the database to the program's schema and writes the report CONVCORV.TXT. A SQLite
// file is aligned on a copy (the .BAK beside it), compacted and put in its place in one
// rename; a PostgreSQL database is aligned in one transaction. On failure, told to the user,
// the database is as it was. The caller closes its session on the database first.
[[nodiscard]] bool EseguiAllineamentoArchivi(const QString &percorsoTemplate,
                                             const ParametriConnessione &database,
                                             const QString &percorsoDatabase,
                                             bool aumentaDecimali);
// The same with the installed template, widening nothing.
[[nodiscard]] bool EseguiAllineamentoArchivi(const ParametriConnessione &database, const QString &percorsoDatabase);
// Records the template's date for the database in convers.ini.
void RegistraVersioneArchivi(const QString &percorsoTemplate, const QString &percorsoDatabase);

// The template's date as convers.ini keeps it (dd/MM/yyyy HH:mm:ss).
QString DataTemplate(const QString &percorsoTemplate);
// The value recorded for a database in convers.ini (empty when none).
QString VersioneRegistrata(const QString &percorsoDatabase);

// The report of the last upgrade, in the program folder.
QString FileRapportoConversione();
// Value fix-ups after a table's columns are aligned: empty deposits, lots, agencies, subgroups
// and subzones get their value, six-digit destination codes get their leading zeros.
[[nodiscard]] bool CompletaValoriCampi(DatabaseAzienda &db, const QString &tabella);
// Fills an empty [Localita] of the company from the template's, telling the user.
void CaricaLocalitaStandard(const QString &percorsoTemplate, const ParametriConnessione &database);
