#pragma once

#include "contracts/FattureContratti.h"
#include "printing/ParametriReport.h"

#include <QString>

class DatabaseAzienda;

// The two contract prints: the register of the active contracts with their rows, and the due
// dates of a period, walked as the invoicing run walks them into the workstation's rows of the
// work table. Every typed code and date is bound.
namespace StampeContratti {

struct SelezioneRegistro
{
    QString daContratto, aContratto; // as typed; empty: no bound
    QString daCliente, aCliente;
};

IstruzioneReport IstruzioneRegistro(DatabaseAzienda &db, const SelezioneRegistro &s);

// Replaces the workstation's due rows with those of the selection, in one transaction. False
// when a statement failed (the rows stay as they were).
[[nodiscard]] bool RiempiScadenze(DatabaseAzienda &db,
                                  const QString &postazione,
                                  const FattureContratti::Scadenze &scadenze);

IstruzioneReport IstruzioneScadenze(DatabaseAzienda &db, const QString &postazione);

} // namespace StampeContratti
