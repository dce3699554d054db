#pragma once

#include "printing/ParametriReport.h"

#include <QString>

class DatabaseAzienda;

// The customer and supplier lists: the same data set, four layouts.
namespace StampaClienti {

enum class Elenco { Sintetico, Analitico, Rubrica, DatiFatturazione };

struct Selezione
{
    QString tipo = QStringLiteral("C"); // "C" customers, "F" suppliers
    QString daCodice, aCodice, zona, sottozona, daAgente, aAgente;
    bool perCodice = true; // else by name
};

// The party rows with the descriptions of their codes; every limit is a bound value.
IstruzioneReport istruzione(const Selezione &s);
QString titolo(Elenco elenco, const QString &tipo);
QString layout(Elenco elenco);

} // namespace StampaClienti
