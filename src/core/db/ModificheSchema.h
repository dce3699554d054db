#pragma once

#include "core/db/Schema.h"

#include <QString>
#include <QStringList>

class DatabaseAzienda;

// Inspecting and changing the schema of an open company database. None of them opens or
// closes the database. `rapporto` collects the lines of the upgrade report (nullptr: none).

// Names trimmed and compared without regard to case.
bool EsisteTabella(DatabaseAzienda &db, const QString &tabella);
bool EsisteCampo(DatabaseAzienda &db, const QString &campo, const QString &tabella);
// Drops the first stored query (view) of that name; nothing when there is none.
[[nodiscard]] bool EliminaQuery(DatabaseAzienda &db, const QString &nome);

// Moves a column to a new type through a work column ("AlterTempField"): the column keeps its
// name and values and comes back at the end of the table. Amounts widened to double keep
// their value (the currency column holds ten-thousandths).
[[nodiscard]] bool AlterFieldType(DatabaseAzienda &db, const QString &tabella, const QString &campo, TipoColonna tipo);
// Enlarges a text column's declared width; when the engine refuses, asks whether to force
// it (AlterTextFieldSizeForced) or notes in the report the statement to run by hand.
bool AlterTextFieldSize(DatabaseAzienda &db,
                        const QString &tabella,
                        const QString &campo,
                        const QString &dimensione,
                        QStringList *rapporto);
// Rebuilds the column at the new width through "temp_<campo>"; the table's indexes are
// dropped first (the upgrade rebuilds the declared ones). Nothing when the column is not text
// or already that wide.
bool AlterTextFieldSizeForced(
    DatabaseAzienda &db, const QString &tabella, const QString &campo, int dimensione, QStringList *rapporto);
