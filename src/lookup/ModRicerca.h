#pragma once

#include "core/Valuta.h"
#include "core/db/Schema.h"

#include <QString>
#include <QVariant>

// Helpers of the lookup library that the main program does not have.

// A field's value as text by the field's type: dates dd/mm/yyyy, currency and whole numbers
// with thousands points and no decimals, single with two decimals, double with three; other
// types as they are; Null gives perNull.
QString TestoCampoFormattato(const QVariant &valore, TipoColonna tipo, const QString &perNull);
// Null, "" or text that does not begin with a number give 0; "12abc" gives 12.
Valuta CurNullToZero(const QVariant &valore);
