#pragma once

#include <QString>

class AnagraficheComuni;
class QObject;

// The analytic print of the other parties: every party in code order with its addresses,
// contacts, tax codes and natural-person data.
namespace StampaAnagraficheComuni {
inline const QString Titolo = QStringLiteral("STAMPA DATI ANALITICI ANAGRAFICHE COMUNI");
inline const QString Layout = QStringLiteral("Stampa anagrafiche comuni analitica.xml");
// Asks the destination and delivers the print; false when cancelled or when the delivery
// failed (the user has been told).
bool stampa(AnagraficheComuni &anagrafiche, QObject *finestra);
} // namespace StampaAnagraficheComuni
