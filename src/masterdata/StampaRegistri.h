#pragma once

#include <QString>

class DatabaseAzienda;
class QObject;

// The prints of the small registries (groups, zones, nations, shipping codes): the whole table
// in key order through the registry's report layout, with the four range texts empty and the
// "processed at" line of the installation.
namespace StampaRegistri {

struct Stampa
{
    QString titolo; // in capitals, shown in the header
    QString layout; // file name of the layout in the program folder, such as "Stampa nazioni.xml"
    QString sql;
};

Stampa gruppi();
Stampa nazioni();
Stampa spedizioni();
Stampa zone();

// Asks the destination and delivers the print; false when cancelled or when the delivery
// failed (the user has been told).
bool stampa(DatabaseAzienda &db, const Stampa &s, QObject *finestra);

} // namespace StampaRegistri
