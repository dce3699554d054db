#pragma once

#include <QString>

// The conditions on [Scadenziario] rows that every reader of the register shares, as SQL
// fragments over the table's alias (empty: the bare column names). One text each, so that the
// manager, the prints, the risk, the statement, the open balance and the bank lists agree on
// what an instalment still owes.
namespace CondizioniScadenziario {

// Not absorbed by a merge: "Flag Unificata" other than 2, a Null flag counting as 0 (rows
// brought over from older archives carry no flag).
QString NonAssorbita(const QString &alias = {});
// Not closed by an unpaid outcome: no instalment generated from an unpaid one names it. Its
// "Importo Pagato" then records the closure, not a collection.
QString NonSostituitaDaInsoluto(const QString &alias);
// What a bank list may still take: a customer's bill, with an amount due above what was paid,
// neither presented nor suspended, neither absorbed nor closed by an unpaid outcome.
QString DaPresentare(const QString &alias);

// An amount in stored ten-thousandths (an integer expression: a currency column, or a residual of
// two) rounded to `decimali` places, half away from zero, in integer arithmetic that both
// engines work out alike: a print that shows each row so and adds up its rows shows the sum of
// the figures it printed.
QString ImportoArrotondato(const QString &decimillesimi, int decimali);

} // namespace CondizioniScadenziario
