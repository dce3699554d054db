#pragma once

#include <QDate>
#include <QList>

#include <functional>
#include <optional>

// The due dates of a periodic contract. Each step is added to the previous due date with the
// calendar's month arithmetic: a day the target month lacks becomes its last day, and the
// shortened day carries on (31/01 -> 28/02 -> 28/03).
namespace ScadenzeContratti {

// The next due date after `data` for a periodicity code (0 weekly ... 7 yearly); nullopt for a
// code outside 0-7.
std::optional<QDate> passo(const QDate &data, int periodicita);

// Whether the walk can run: a known periodicity, a rate type 0 (in advance) or 1 (in arrears)
// and a valid activation date.
bool percorribile(const QDate &attivazione, int tipoRate, int periodicita);

// The due dates within `da`-`a`, bounds included, in ascending order. In advance the first due
// date is the activation date; in arrears it is one step after the day before activation. A
// contract that cannot be walked gives none.
QList<QDate> scadenze(const QDate &attivazione, int tipoRate, int periodicita, const QDate &da, const QDate &a);
// The same dates handed one by one to `f`.
void perOgniScadenza(const QDate &attivazione,
                     int tipoRate,
                     int periodicita,
                     const QDate &da,
                     const QDate &a,
                     const std::function<void(const QDate &)> &f);

} // namespace ScadenzeContratti
