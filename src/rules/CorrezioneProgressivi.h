#pragma once

#include "rules/ProgressiviMagazzino.h"

#include <QString>

#include <optional>

class DatabaseAzienda;

// A stock row ([Contabile Articoli]) as a window reads it to correct it by hand.
struct RigaProgressivi
{
    QString descrizione;
    TotaliMagazzino totali;
};

// The row of a deposit, item and lot (nullopt when there is none; *errore says whether the
// read failed).
std::optional<RigaProgressivi> LeggiRigaProgressivi(DatabaseAzienda &db,
                                                    const QString &deposito,
                                                    const QString &articolo,
                                                    const QString &lotto,
                                                    bool *errore = nullptr);

enum class EsitoCorrezione {
    Scritta,
    Variata, // the totals are no longer the ones read: movements were applied since
    Errore,
};

// Writes the totals typed by hand over the row, or adds it, provided its totals are still the
// ones `letta` holds (nullopt: the row did not exist): the check and the write are one
// transaction, with the row locked where the engine locks rows. Stamped with the token.
[[nodiscard]] EsitoCorrezione CorreggiProgressivi(DatabaseAzienda &db,
                                                  const QString &deposito,
                                                  const QString &articolo,
                                                  const QString &lotto,
                                                  const std::optional<RigaProgressivi> &letta,
                                                  const RigaProgressivi &nuova,
                                                  qint32 token);
