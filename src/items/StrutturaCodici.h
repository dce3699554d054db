#pragma once

#include "controls/AnagraficaBase.h"

#include <QString>
#include <QStringList>

// The code structures [Struttura codici]: the structure's code as element 1, then up to nine
// elements with a length, admissible values, description, alignment and fill.
class StrutturaCodici : public AnagraficaBase
{
public:
    explicit StrutturaCodici(DatabaseAzienda &db);

    static constexpr int NumeroElementi = 10;
    // The values combo's fixed entries.
    static QStringList valoriFissi();
    // The value kind typed is acceptable: "@" only for the three keywords.
    static bool valoriAmmessi(const QString &valori);
    static bool numerico(const QString &valori);
};
