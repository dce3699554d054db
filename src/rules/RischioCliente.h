#pragma once

#include "core/Valuta.h"

#include <QString>

class DatabaseAzienda;

// The open balance of a party's due dates in the account currency: each residual divided by
// its exchange rate (a rate of 0 counts as 1); merged due dates never count.
Valuta GetResiduoScadenzeCliFor(DatabaseAzienda &db, const QString &codice, const QString &tipo);

// Days after its due date during which a bill collected subject to collection can still come
// back unpaid, per payment type.
struct GiorniEsitoEffetti
{
    int tratte = 0, rb = 0, avvisi = 0, rid = 0, cessioni = 0;
};
// False, all 0, when the company has no row.
bool GetGiorniEsitoEffetti(DatabaseAzienda &db, GiorniEsitoEffetti &giorni);
