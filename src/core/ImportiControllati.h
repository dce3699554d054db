#pragma once

#include "core/Valuta.h"

#include <QString>

#include <optional>

// A computed amount as it is stored (a row's value, a share of the expenses, a total): beyond
// the currency's range (about 922 thousand billion) it is refused with "Errore di OVERFLOW!"
// under `titolo` and gives nullopt, never 0 or a wrapped amount in its place.
std::optional<Valuta> ImportoCalcolato(double importo, const QString &titolo);
// A sum of two stored amounts, refused the same way beyond the range.
std::optional<Valuta> SommaImporti(Valuta a, Valuta b, const QString &titolo);
// The refusal alone, for an amount found beyond the range another way.
std::nullopt_t ImportoTraboccato(const QString &titolo);
