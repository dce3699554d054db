#pragma once

#include <QString>

class AnagraficaListini;
class QObject;

// The price lists print: every list with its currency, in number order.
namespace StampaAnagraficaListini {
inline const QString Titolo = QStringLiteral("STAMPA ANAGRAFICA LISTINI");
// Asks the destination and delivers the print; false when cancelled or when the delivery
// failed (the user has been told).
bool stampa(AnagraficaListini &listini, QObject *finestra);
} // namespace StampaAnagraficaListini
