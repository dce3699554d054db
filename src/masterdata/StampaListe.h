#pragma once

#include "printing/ParametriReport.h"

#include <QString>

#include <optional>

class DatabaseAzienda;
class QObject;

// The two registry lists printed by range: the agencies of the customers' banks, and the
// other premises and destinations of customers or suppliers.
namespace StampaListe {

inline const QString TitoloBanche = QStringLiteral("STAMPA BANCHE CLIENTI/FORNITORI");
inline const QString LayoutBanche = QStringLiteral("Stampa banche.xml");
inline const QString LayoutDestinazioni = QStringLiteral("Stampa destinazioni clifor.xml");

// Bank codes from and to (either may be empty): the agencies only, never a bank's own row.
IstruzioneReport istruzioneBanche(const QString &daCodice, const QString &aCodice);

struct SelezioneDestinazioni
{
    QString tipo = QStringLiteral("C"); // "C" customers, "F" suppliers
    bool perCodice = true;              // else by name
    bool tutti = false;                 // parties without destinations too
    QString daCodice, aCodice, zona, sottozona;
};
IstruzioneReport istruzioneDestinazioni(const SelezioneDestinazioni &s);
QString titoloDestinazioni(const QString &tipo);

// A zone's description (empty subzone: the zone's own row), nullopt when missing.
std::optional<QString> descrizioneZona(DatabaseAzienda &db, const QString &zona, const QString &sottozona);

// "Elaborato presso: <firm> P.IVA: <number>" of the report headers (the separator differs
// between the two lists).
QString elaboratoPresso(DatabaseAzienda &db, const QString &separatore);

} // namespace StampaListe
