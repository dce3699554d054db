#include "contracts/ScadenzeContratti.h"

namespace ScadenzeContratti {

std::optional<QDate> passo(const QDate &data, int periodicita)
{
    switch (periodicita) {
    case 0:
        return data.addDays(7);
    case 1:
        return data.addDays(14);
    case 2:
        return data.addMonths(1);
    case 3:
        return data.addMonths(2);
    case 4:
        return data.addMonths(3);
    case 5:
        return data.addMonths(4);
    case 6:
        return data.addMonths(6);
    case 7:
        return data.addYears(1);
    default:
        return std::nullopt;
    }
}

bool percorribile(const QDate &attivazione, int tipoRate, int periodicita)
{
    return attivazione.isValid() && (tipoRate == 0 || tipoRate == 1) && periodicita >= 0 && periodicita <= 7;
}

void perOgniScadenza(const QDate &attivazione,
                     int tipoRate,
                     int periodicita,
                     const QDate &da,
                     const QDate &a,
                     const std::function<void(const QDate &)> &f)
{
    if (!percorribile(attivazione, tipoRate, periodicita) || !a.isValid())
        return;
    QDate d = attivazione;
    if (tipoRate == 1)
        d = *passo(attivazione.addDays(-1), periodicita);
    // Weeks and fortnights are whole days: the steps before the range are skipped at once.
    if ((periodicita == 0 || periodicita == 1) && da.isValid() && d.isValid() && d < da) {
        const qint64 giorni = periodicita == 0 ? 7 : 14;
        d = d.addDays((d.daysTo(da) + giorni - 1) / giorni * giorni);
    }
    while (d.isValid() && d <= a) {
        if (!da.isValid() || d >= da)
            f(d);
        d = *passo(d, periodicita);
    }
}

QList<QDate> scadenze(const QDate &attivazione, int tipoRate, int periodicita, const QDate &da, const QDate &a)
{
    QList<QDate> date;
    perOgniScadenza(attivazione, tipoRate, periodicita, da, a, [&date](const QDate &d) { date << d; });
    return date;
}

} // namespace ScadenzeContratti
