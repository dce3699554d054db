#pragma once

#include "core/Valuta.h"

#include <QDateTime>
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

// The credit exposure of a party ("C" or "F") in the account currency, at `adesso`: delivery
// notes not invoiced, invoices not printed, open commitment rows (VAT included), open due
// dates, and bills collected subject to collection whose outcome is still awaited or whose due
// date has not come. Foreign amounts are divided by their "Cambio" (0 counts as 1); a Null
// discount, rate or flag counts as 0.
Valuta CalcolaRischioCliente(DatabaseAzienda &db,
                             const QString &codice,
                             const QString &tipo,
                             const QDateTime &adesso = QDateTime::currentDateTime());
// Refills the workstation's rows of [Elaborazione rischio cliente] with every item of the
// exposure, grouped and ordered for the risk inquiry: for one customer, or for every party
// when the code is empty. True when at least one row was written. The rows are read back
// from the table by "ClientName" in "ID" order.
bool CaricaDettaglioRischioCliente(DatabaseAzienda &db,
                                   const QString &postazione,
                                   const QString &codice,
                                   const QDateTime &adesso = QDateTime::currentDateTime());
