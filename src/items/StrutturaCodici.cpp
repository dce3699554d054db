/*
 * Gives the base class its table and key names and tells the value keywords from free text: "@ABC"
 * is refused, while "@PROGR", "ROSSO" or an empty text pass.
 */
#include "items/StrutturaCodici.h"

StrutturaCodici::StrutturaCodici(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Struttura codici"), QStringLiteral("Codice"))
{}

QStringList StrutturaCodici::valoriFissi()
{
    return {QStringLiteral("@NUMERO"), QStringLiteral("@TESTO"), QStringLiteral("@PROGR")};
}

bool StrutturaCodici::valoriAmmessi(const QString &valori)
{
    return !valori.startsWith(QLatin1Char('@')) || valoriFissi().contains(valori);
}

bool StrutturaCodici::numerico(const QString &valori)
{
    return valori == QLatin1String("@PROGR") || valori == QLatin1String("@NUMERO");
}
