/*
 * Builds currency amounts from doubles, text and database values, and turns them back into text,
 * working on the integer count of ten-thousandths. Doubles and text round ties to even and are
 * refused outside the range; daDouble turns that refusal into zero. daDb takes a number as a count
 * already scaled, so 12345 means 1.2345 there but 12345 units in daTesto.
 */
#include "core/Valuta.h"

#include <cfenv>
#include <cmath>
#include <limits>

std::optional<Valuta> Valuta::daDoubleControllato(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    // long double holds v * 10000 exactly for every tie a double can carry, and llrintl
    // rounds to even in the default rounding mode.
    const long double scalato = std::nearbyintl(static_cast<long double>(v) * static_cast<long double>(Scala));
    if (scalato < static_cast<long double>(std::numeric_limits<std::int64_t>::min())
        || scalato > static_cast<long double>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return Valuta(static_cast<std::int64_t>(std::llrintl(scalato)));
}

Valuta Valuta::daDouble(double v)
{
    return daDoubleControllato(v).value_or(Valuta());
}

std::optional<Valuta> Valuta::daTesto(const QString &testo)
{
    QString t = testo.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negativo = t.startsWith(QLatin1Char('-'));
        t = t.mid(1).trimmed();
    }
    // With a comma, "1.234,56" becomes "1234.56". Without one the first point is the decimal
    // separator, so "1.234" is just over one unit and "1.234.567" fails the digit check below.
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    const qsizetype punto = t.indexOf(QLatin1Char('.'));
    QString intera = punto < 0 ? t : t.left(punto);
    QString decimali = punto < 0 ? QString() : t.mid(punto + 1);
    if (intera.isEmpty() && decimali.isEmpty())
        return std::nullopt;
    // isDigit also accepts the digits of other scripts; the comparison with '9' leaves only ASCII
    // ones.
    for (const QChar c : intera + decimali)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    while (intera.size() > 1 && intera.startsWith(QLatin1Char('0')))
        intera.remove(0, 1);
    // Fifteen whole digits fit; beyond the type's range the text is refused, never wrapped.
    if (intera.size() > 15)
        return std::nullopt;
    std::int64_t v = intera.isEmpty() ? 0 : intera.toLongLong();
    const QString quattro = (decimali + QStringLiteral("0000")).left(4);
    // Fifteen digits can still be too many: 999999999999999 passes the length check but overflows
    // when scaled, and is refused here.
    if (__builtin_mul_overflow(v, Scala, &v) || __builtin_add_overflow(v, quattro.toLongLong(), &v))
        return std::nullopt;
    if (decimali.size() > 4) {
        // Ties to even on the digits beyond the fourth.
        const QString resto = decimali.mid(4);
        const int primo = resto.at(0).digitValue();
        bool oltre = false;
        for (qsizetype i = 1; i < resto.size(); ++i)
            if (resto.at(i) != QLatin1Char('0'))
                oltre = true;
        // With v even a bare tie stays: "0.00005" gives 0, "0.00015" goes from 1 to 2, and
        // "0.000051" gives 1 because a digit follows the 5.
        if ((primo > 5 || (primo == 5 && (oltre || (v % 2) != 0))) && __builtin_add_overflow(v, 1, &v))
            return std::nullopt;
    }
    return Valuta(negativo ? -v : v);
}

Valuta Valuta::daDb(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return Valuta();
    if (v.canConvert<Valuta>() && v.userType() == qMetaTypeId<Valuta>())
        return v.value<Valuta>();
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    // Doubles are kept out because toLongLong would round them by its own rule; they go to
    // daDouble at the end.
    if (ok && v.typeId() != QMetaType::QString && v.typeId() != QMetaType::Double)
        return Valuta(n);
    if (v.typeId() == QMetaType::QString) {
        // Integer text as some drivers hand back BIGINT; scaled like any other read.
        const qlonglong n2 = v.toString().toLongLong(&ok);
        if (ok)
            return Valuta(n2);
    }
    return daDouble(v.toDouble() / double(Scala));
}

QString Valuta::testo(int decimali) const
{
    if (decimali < 0)
        decimali = 0;
    if (decimali > 4)
        decimali = 4;
    std::int64_t divisore = 1;
    for (int i = decimali; i < 4; ++i)
        divisore *= 10;
    const bool negativo = m_v < 0;
    // Adding 1 before the negation keeps the lowest 64-bit value from overflowing, as its positive
    // counterpart does not fit in int64.
    std::uint64_t a = negativo ? std::uint64_t(-(m_v + 1)) + 1 : std::uint64_t(m_v);
    // Half away from zero when digits are dropped.
    a = (a + std::uint64_t(divisore / 2)) / std::uint64_t(divisore);
    // With two decimals the divisor is 100: a count of 12350 gives (12350 + 50) / 100 = 124, split
    // by potenza into 1 and 24.
    std::uint64_t potenza = 1;
    for (int i = 0; i < decimali; ++i)
        potenza *= 10;
    QString s = QString::number(a / potenza);
    if (decimali > 0)
        s += QLatin1Char('.') + QString::number(a % potenza).rightJustified(decimali, QLatin1Char('0'));
    // An amount that rounds to zero loses its sign: a count of -40 with two decimals gives "0.00".
    if (negativo && a != 0)
        s.prepend(QLatin1Char('-'));
    return s;
}
