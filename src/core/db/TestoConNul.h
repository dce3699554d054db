#pragma once

#include "core/db/ErroreDb.h"

#include <QString>
#include <QStringView>

// A text holding a NUL character is refused on both engines alike (PostgreSQL cannot store
// one), naming its column: given, or the one a statement binds its n-th "?" (from 0) to, as
// its text tells (`"col" = ?`, or an INSERT's column list and its VALUES). Where the text does
// not tell, the refusal names no column.
ErroreDb ErroreTestoConNul(const QString &colonna);
ErroreDb ErroreTestoConNul(QStringView sql, int segnaposto);
