#pragma once

#include <QString>

class CodiciIva;
class QObject;

// The VAT codes print: every code in code order, with its rate, non-deductible share,
// exemption flags and the classes of the communications.
namespace StampaCodiciIva {
inline const QString Titolo = QStringLiteral("STAMPA CODICI IVA");
// Asks the destination and delivers the print; false when cancelled or when the delivery
// failed (the user has been told).
bool stampa(CodiciIva &codici, QObject *finestra);
} // namespace StampaCodiciIva
