#include "contracts/ScadenzeContratti.h"

#include <limits>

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

namespace {

// The months of a step, 0 for the steps of whole days.
int mesiDelPasso(int periodicita)
{
    static constexpr int mesi[] = {0, 0, 1, 2, 3, 4, 6, 12};
    return mesi[periodicita];
}

int giorniNelMese(int anno, int mese)
{
    static constexpr int giorni[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return mese == 2 && QDate::isLeapYear(anno) ? 29 : giorni[mese - 1];
}

// A day as one number that orders as the days do.
qint64 chiave(int anno, int mese, int giorno)
{
    return qint64(anno) * 512 + mese * 32 + giorno;
}

qint64 chiave(const QDate &d)
{
    int anno = 0, mese = 0, giorno = 0;
    d.getDate(&anno, &mese, &giorno);
    return chiave(anno, mese, giorno);
}

} // namespace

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
    const int mesi = mesiDelPasso(periodicita);
    if (mesi == 0) {
        // Weeks and fortnights are whole days: the steps before the range are skipped at once.
        const qint64 giorni = periodicita == 0 ? 7 : 14;
        if (da.isValid() && d.isValid() && d < da)
            d = d.addDays((d.daysTo(da) + giorni - 1) / giorni * giorni);
        for (; d.isValid() && d <= a; d = d.addDays(giorni))
            f(d);
        return;
    }
    int anno = 0, mese = 0, giorno = 0;
    d.getDate(&anno, &mese, &giorno);
    // Months walked as year, month and day, which the calendar's own month arithmetic gives
    // too; the years before the first stay with the calendar.
    if (!d.isValid() || anno < 1 || a.year() > 9999) {
        for (; d.isValid() && d <= a; d = *passo(d, periodicita))
            if (!da.isValid() || d >= da)
                f(d);
        return;
    }
    const qint64 inizio = da.isValid() ? chiave(da) : std::numeric_limits<qint64>::min();
    const qint64 fine = chiave(a);
    for (qint64 k = chiave(anno, mese, giorno); k <= fine; k = chiave(anno, mese, giorno)) {
        if (k >= inizio)
            f(QDate(anno, mese, giorno));
        mese += mesi;
        if (mese > 12) {
            mese -= 12;
            ++anno;
        }
        giorno = qMin(giorno, giorniNelMese(anno, mese));
    }
}

QList<QDate> scadenze(const QDate &attivazione, int tipoRate, int periodicita, const QDate &da, const QDate &a)
{
    QList<QDate> date;
    perOgniScadenza(attivazione, tipoRate, periodicita, da, a, [&date](const QDate &d) { date << d; });
    return date;
}

} // namespace ScadenzeContratti
