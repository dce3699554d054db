#pragma once

#include "core/db/DatabaseAzienda.h"

#include <QString>

// The schema check at every company opening: when the template is newer than the one recorded
// for the database in convers.ini, the missing tables, columns and indexes are added (asking
// first, except for the sample company) and the template's date is recorded.
void VerificaVersioneArchivi(const QString &percorsoTemplate,
                             const ParametriConnessione &database,
                             const QString &percorsoDatabase);
// Adds what the database lacks of the program's schema, in one transaction; false (and the
// database as it was) on failure, told to the user.
[[nodiscard]] bool EseguiAllineamentoArchivi(const ParametriConnessione &database, const QString &percorsoDatabase);
// Records the template's date for the database in convers.ini.
void RegistraVersioneArchivi(const QString &percorsoTemplate, const QString &percorsoDatabase);

// The template's date as convers.ini keeps it (dd/MM/yyyy HH:mm:ss).
QString DataTemplate(const QString &percorsoTemplate);
// The value recorded for a database in convers.ini (empty when none).
QString VersioneRegistrata(const QString &percorsoDatabase);
