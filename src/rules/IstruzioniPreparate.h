#pragma once

#include "core/db/Query.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class DatabaseAzienda;

// Statements of the stock engine prepared once per connection and kept with it: every movement
// row runs the same few statements, and preparing them each time costs more than running them.
// Values are bound by position; the statement is reset (its result dropped) before each run.
Query &istruzionePreparata(DatabaseAzienda &db, const QString &sql);
[[nodiscard]] bool eseguiPreparata(DatabaseAzienda &db, Query &q, const QVariantList &valori);

// Rows bound as one value, for a server's json_populate_recordset over a table's row type: each
// value under its column's name as the server spells it, converted as a bound value would be.
QString RigheJson(DatabaseAzienda &db, const QStringList &colonne, const QList<QVariantList> &righe);
// The FROM source of RigheJson's rows holding only `colonne` of `tabella`, typed as those columns
// ("json_to_recordset(?) AS k(...)"): the table's whole row type would build a record of every
// one of its columns for each row, dozens of them on the wide tables for the few read.
QString RigheDaJson(const QString &tabella, const QStringList &colonne, const QString &alias = QStringLiteral("k"));

// Many rows of a table rewritten by key in one statement on a server: the new values travel as
// one bound value (RigheJson of the keys, then the columns), typed by the table's own row type.
QString AggiornamentoInBlocco(const QString &tabella, const QStringList &chiavi, const QStringList &colonne);
