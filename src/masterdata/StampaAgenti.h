#pragma once

#include <QString>
#include <QVariantList>

class DatabaseAzienda;
class QObject;

// The agents print: the full master data or the billing figures, by a range of codes or of
// names, ordered by code or by name. The agent's web password is never printed.
namespace StampaAgenti {

struct Selezione
{
    bool valori = false;       // the billing figures instead of the master data
    bool perRagione = false;   // ordered by name instead of code
    QString daCodice, aCodice; // six digits or empty
    QString daRagione, aRagione;
};

// The query of both layouts, its values bound in `parametri`.
QString sql(const Selezione &s, QVariantList &parametri);

// Asks the destination and delivers the print; false when cancelled or failed.
bool stampa(DatabaseAzienda &db, const Selezione &s, QObject *finestra);

} // namespace StampaAgenti
