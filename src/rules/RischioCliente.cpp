#include "rules/RischioCliente.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercaChiave.h"

#include <cmath>

Valuta GetResiduoScadenzeCliFor(DatabaseAzienda &db, const QString &codice, const QString &tipo)
{
    Query q(db);
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Importo Scadenza\", \"Importo Pagato\", \"Cambio\" FROM \"Scadenziario\" WHERE "
                      "\"Flag Unificata\" <> 2 AND \"tipo\" = ? AND \"Codice Cliente\" = ?"),
                  {tipo == QLatin1String("F") ? QStringLiteral("FO") : QStringLiteral("CL"), codice}))
        return {};
    // Summed row by row in exact amounts, each converted as the register's rate says.
    Valuta residuo;
    while (q.next()) {
        double cambio = q.numero(QStringLiteral("Cambio"));
        if (cambio == 0)
            cambio = 1;
        residuo += Valuta::daDouble(
            (q.valuta(QStringLiteral("Importo Scadenza")) - q.valuta(QStringLiteral("Importo Pagato"))).toDouble()
            / cambio);
    }
    return residuo;
}

bool GetGiorniEsitoEffetti(DatabaseAzienda &db, GiorniEsitoEffetti &g)
{
    g = {};
    const auto r = RicercaChiave::primoRecord(db,
                                              QStringLiteral("Tabella Azienda"),
                                              {QStringLiteral("Giorni esito Tratte"),
                                               QStringLiteral("Giorni esito RB"),
                                               QStringLiteral("Giorni esito Avvisi"),
                                               QStringLiteral("Giorni esito RID"),
                                               QStringLiteral("Giorni esito Cessioni")});
    if (!r)
        return false;
    const auto giorni = [&](int i) { return int(std::lround(r->N(i))); };
    g = {giorni(0), giorni(1), giorni(2), giorni(3), giorni(4)};
    return true;
}
