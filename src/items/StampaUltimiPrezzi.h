#pragma once

#include "items/StampeArticoli.h"

#include <QString>

class DatabaseAzienda;
class QObject;

// The last-prices print: the records of one party kind, within an item range and a party range
// (an empty code leaves that side open), by party and item.
namespace StampaUltimiPrezzi {
inline const QString Titolo = QStringLiteral("Stampa ultimi prezzi");
inline const QString Layout = QStringLiteral("Stampa ultimi prezzi.xml");

struct Selezione
{
    QString tipo; // "C" or "F"
    QString daArticolo;
    QString aArticolo;
    QString daCliFor;
    QString aCliFor;
};
StampeArticoli::Istruzione istruzione(const Selezione &s);
// Asks the destination and delivers the print; false when cancelled or when it failed. The
// party limits' texts are shown in the header as typed.
bool stampa(DatabaseAzienda &db,
            const Selezione &s,
            const QString &testoDaCliFor,
            const QString &testoACliFor,
            QObject *finestra);
} // namespace StampaUltimiPrezzi
