#pragma once

#include <QString>
#include <QStringList>

class DatabaseAzienda;

// The warehouse rows every company is given: the head-office deposit "000001" and the standard
// movement reasons "130" to "137" for self-invoices and integrations. The schema upgrade calls
// AllineaDatiMagazzino after aligning the tables; the standard-tables load of company
// administration calls CaricaCauMagAutofatture with its messages on.
namespace TabelleStandardMagazzino {

const QStringList &codiciCausaliStandard();

// Deposit "000001" "SEDE", nation "IT", own goods, when it is missing.
[[nodiscard]] bool VerificaDepositoSede(DatabaseAzienda &db);
// Deposit "000001" for every reason that names no deposit, asks for no linked movement and is
// not the linked reason of another one.
[[nodiscard]] bool AssegnaDepositoCausali(DatabaseAzienda &db);
// Adds the standard reasons the company lacks; a code already in use keeps its row (with
// `avvisa`, the user is told of each). False when the standard rows cannot be read or a
// write failed.
[[nodiscard]] bool CaricaCauMagAutofatture(DatabaseAzienda &db, bool avvisa);
// Ledger rows written before every writer stored an empty text as '' get '' for their Null
// texts, so old and new rows group as one (the row state and the workstation mark keep Null).
[[nodiscard]] bool AllineaTestiVuotiMovimenti(DatabaseAzienda &db);
// The four above, in one transaction.
[[nodiscard]] bool AllineaDatiMagazzino(DatabaseAzienda &db);

} // namespace TabelleStandardMagazzino
