#include "core/RecordFisso.h"

#include <cmath>

RecordFisso &RecordFisso::testo(const QString &v, int n)
{
    if (n < 0) {
        m_r += v;
        return *this;
    }
    const QStringView t = QStringView(v).left(n);
    m_r += t;
    return ripeti(QLatin1Char(' '), int(n - t.size()));
}

QString RecordFisso::numeroN(const QVariant &v, int n)
{
    RecordFisso r;
    r.numero(v, n);
    return r.m_r;
}

QString RecordFisso::importoN(double v, int d, int n)
{
    RecordFisso r;
    r.importo(v, d, n);
    return r.m_r;
}

RecordFisso &RecordFisso::cifre(unsigned long long v, int n, bool destra)
{
    // The digits from the last; a value longer than the field keeps its last (destra) or
    // first n digits.
    char c[24];
    int k = 0;
    do {
        c[k++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    const qsizetype inizio = m_r.size();
    m_r.resize(inizio + n, QLatin1Char('0'));
    QChar *p = m_r.data() + inizio;
    const int salta = destra || k <= n ? 0 : k - n;
    for (int i = 0; i < n && i + salta < k; ++i)
        p[n - 1 - i] = QLatin1Char(c[i + salta]);
    return *this;
}

RecordFisso &RecordFisso::numero(const QVariant &v, int n)
{
    // Whole numbers need no trip through text; a negative one keeps the text's shape below.
    switch (n > 0 ? v.typeId() : QMetaType::UnknownType) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        if (const qlonglong x = v.toLongLong(); x >= 0 && x < (1LL << 53))
            return cifre(quint64(x), n, false);
        break;
    default:
        break;
    }
    bool ok = false;
    const QString t = v.toString().trimmed();
    const double x = t.toDouble(&ok);
    if (t.isEmpty() || !ok || !std::isfinite(x))
        return ripeti(QLatin1Char('0'), n);
    m_r += QString::number(std::llround(x)).rightJustified(n, QLatin1Char('0')).left(n);
    return *this;
}

RecordFisso &RecordFisso::importo(double v, int d, int n)
{
    const double x = std::isfinite(v) ? v : 0;
    // Through six decimals first, so 1.005 is 100.5 hundredths and rounds up as written.
    const long long scalato = x == 0 ? 0 : std::llround(std::round(std::fabs(x) * std::pow(10.0, d) * 1e6) / 1e6);
    const bool negativo = x < 0 && scalato != 0;
    if (n >= 1 && scalato >= 0)
        cifre(quint64(scalato), n - 1, true);
    else
        m_r += QString::number(scalato).rightJustified(n - 1, QLatin1Char('0')).right(n - 1);
    m_r += negativo ? QLatin1Char('-') : QLatin1Char('+');
    return *this;
}

RecordFisso &RecordFisso::data(const QDate &d)
{
    m_r += d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QStringLiteral("00000000");
    return *this;
}

RecordFisso &RecordFisso::ripeti(QChar c, int n)
{
    if (n > 0)
        m_r.resize(m_r.size() + n, c);
    return *this;
}
