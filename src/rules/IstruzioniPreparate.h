#pragma once

#include "core/db/Query.h"

#include <QString>
#include <QVariantList>

class DatabaseAzienda;

// Statements of the stock engine prepared once per connection and kept with it: every movement
// row runs the same few statements, and preparing them each time costs more than running them.
// Values are bound by position; the statement is reset (its result dropped) before each run.
Query &istruzionePreparata(DatabaseAzienda &db, const QString &sql);
[[nodiscard]] bool eseguiPreparata(DatabaseAzienda &db, Query &q, const QVariantList &valori);
