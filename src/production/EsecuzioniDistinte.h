#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class DatabaseAzienda;

// The runs of the bills' work tables: each run of a window owns the rows it writes under its
// workstation and a run id of its own, so two windows or two programs of one workstation never
// read or clear each other's rows.
namespace EsecuzioniDistinte {

// A new run id: drawn at random, so two programs of one workstation do not meet.
qint32 nuovoId();
// The start of a run as stored with its rows (to the second).
QDateTime adesso();
// The run's rows of the workstation (of one explosion id, when given).
[[nodiscard]] bool rimuovi(DatabaseAzienda &db,
                           const QString &tabella,
                           const QString &clientName,
                           qint32 esecuzione,
                           std::optional<qint32> idDistinta = std::nullopt);
// The run's rows, and those of the workstation's runs started more than a day ago (a program
// that ended without clearing them).
[[nodiscard]] bool azzera(DatabaseAzienda &db, const QString &tabella, const QString &clientName, qint32 esecuzione);

} // namespace EsecuzioniDistinte
