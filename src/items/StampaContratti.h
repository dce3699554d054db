#pragma once

#include "items/StampeArticoli.h"

#include <QString>

class DatabaseAzienda;
class QObject;

// The price contracts print: one record per contract row, with its header, party, base list
// and item, for every contract or a range of contract codes.
namespace StampaContratti {
inline const QString Titolo = QStringLiteral("STAMPA CONTRATTI");
inline const QString Layout = QStringLiteral("Stampa contratti.xml");
// The statement of a range (an empty code leaves that side open).
StampeArticoli::Istruzione istruzione(const QString &daCodice, const QString &aCodice);
// Asks the destination and delivers the print; false when cancelled or when it failed.
bool stampa(DatabaseAzienda &db,
            const QString &daCodice,
            const QString &aCodice,
            const QString &daDescrizione,
            const QString &aDescrizione,
            QObject *finestra);
} // namespace StampaContratti
