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

QList<QDate> scadenze(const QDate &attivazione, int tipoRate, int periodicita, const QDate &da, const QDate &a)
{
    QList<QDate> date;
    if (!percorribile(attivazione, tipoRate, periodicita) || !a.isValid())
        return date;
    QDate d = attivazione;
    if (tipoRate == 1)
        d = *passo(attivazione.addDays(-1), periodicita);
    while (d.isValid() && d <= a) {
        if (!da.isValid() || d >= da)
            date << d;
        d = *passo(d, periodicita);
    }
    return date;
}

} // namespace ScadenzeContratti
