#pragma once

#include "rules/RigaMagazzino.h"

#include <QList>

#include <memory>
#include <optional>

class CopiaPostgres;
class DatabaseAzienda;

// Writing a whole plain movement ("M" rows) the way every writer of a movement does, in one
// transaction: a new movement takes its number under the numbering lock; the rows stored under
// the number are applied in reverse and deleted; the new rows, numbered from 0 with the header
// of the first row, are stored (unless their reason stores nothing) and applied. The number, or
// nullopt when anything failed (nothing then changes).
std::optional<qint32> SalvaMovimentoMagazzino(DatabaseAzienda &db,
                                              std::optional<qint32> numero,
                                              QList<RigaMagazzino> righe,
                                              std::optional<qint32> token = std::nullopt);
// Several new movements written as SalvaMovimentoMagazzino writes each in turn, in one
// transaction: each numbered and stored, then the rows of all applied together (each stock and
// item row read and written once for all of them). Their numbers, or nullopt.
std::optional<QList<qint32>> SalvaMovimentiMagazzino(DatabaseAzienda &db, QList<QList<RigaMagazzino>> movimenti);
// The same for movements of one reason that name each stock row once, as a year-end closing's
// openings: their rows applied by ApplicaRigheUnicheAProgressivi.
std::optional<QList<qint32>> SalvaMovimentiDiApertura(DatabaseAzienda &db, QList<QList<RigaMagazzino>> movimenti);
// Every row of the movement applied in reverse and deleted, in one transaction.
[[nodiscard]] bool EliminaMovimentoMagazzino(DatabaseAzienda &db,
                                             qint32 numero,
                                             std::optional<qint32> token = std::nullopt);
// The stored rows of a movement in row order (every row, whatever gaps the numbering has).
QList<RigaMagazzino> LeggiMovimentoMagazzino(DatabaseAzienda &db, qint32 numero, bool *ok = nullptr);
// Stores one ledger row as it is.
[[nodiscard]] bool InserisciRigaMagazzino(DatabaseAzienda &db, const RigaMagazzino &riga);
// Stores ledger rows as they are, in order: several rows to a statement where each statement is
// a round trip to a server.
[[nodiscard]] bool InserisciRigheMagazzino(DatabaseAzienda &db, const QList<RigaMagazzino> &righe);
// The same, a server's last COPY left in `inSospeso` while the server stores it: the caller builds
// what follows meanwhile and takes its esito() before anything else runs (anything that does
// takes it first). False when something failed on the way; true with `inSospeso` empty when
// nothing is left to answer.
[[nodiscard]] bool InserisciRigheMagazzino(DatabaseAzienda &db,
                                           const QList<RigaMagazzino> &righe,
                                           std::unique_ptr<CopiaPostgres> &inSospeso);
