#pragma once

#include <QString>

class LineeProdotto;
class QObject;

// The product lines print: every line in code order.
namespace StampaLineeProdotto {
inline const QString Titolo = QStringLiteral("STAMPA LINEE PRODOTTI");
// Asks the destination and delivers the print; false when cancelled or when the delivery
// failed (the user has been told).
bool stampa(LineeProdotto &linee, QObject *finestra);
} // namespace StampaLineeProdotto
