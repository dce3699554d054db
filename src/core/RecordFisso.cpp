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
    bool ok = false;
    const QString t = v.toString().trimmed();
    const double x = t.toDouble(&ok);
    if (t.isEmpty() || !ok || !std::isfinite(x))
        return QString(n, QLatin1Char('0'));
    return QString::number(std::llround(x)).rightJustified(n, QLatin1Char('0')).left(n);
}

QString RecordFisso::importoN(double v, int d, int n)
{
    const double x = std::isfinite(v) ? v : 0;
    // Through six decimals first, so 1.005 is 100.5 hundredths and rounds up as written.
    const long long scalato = std::llround(std::round(std::fabs(x) * std::pow(10.0, d) * 1e6) / 1e6);
    const bool negativo = x < 0 && scalato != 0;
    return QString::number(scalato).rightJustified(n - 1, QLatin1Char('0')).right(n - 1)
           + (negativo ? QLatin1Char('-') : QLatin1Char('+'));
}

RecordFisso &RecordFisso::numero(const QVariant &v, int n)
{
    m_r += numeroN(v, n);
    return *this;
}

RecordFisso &RecordFisso::importo(double v, int d, int n)
{
    m_r += importoN(v, d, n);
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
