#include "core/RecordFisso.h"

#include "core/CampoRecordFisso.h"
#include "core/TestoAnsi.h"

#include <algorithm>
#include <cmath>

namespace {

// The characters Windows-1252 shares with Latin-1: each is its own byte.
bool latino(char16_t c)
{
    return c < 0x80 || (c >= 0xA0 && c <= 0xFF);
}

} // namespace

template<class Testo>
void RecordFissoDi<Testo>::aggiungiAscii(const QString &s)
{
    if constexpr (std::is_same_v<Testo, QString>)
        m_r += s;
    else
        m_r += s.toLatin1();
}

template<class Testo>
RecordFissoDi<Testo> &RecordFissoDi<Testo>::testo(const QString &campo, int n)
{
    // A line end in a value never splits the record.
    const QString v = TestoCampoFisso(campo);
    qsizetype scritti = 0;
    if constexpr (std::is_same_v<Testo, QString>) {
        // Counted as the bytes the file will hold.
        const QString u = TestoAnsi::unCarattereAByte(v);
        const QStringView t = n < 0 ? QStringView(u) : QStringView(u).left(n);
        m_r += t;
        scritti = t.size();
    } else {
        const QStringView t = n < 0 ? QStringView(v) : QStringView(v).left(n);
        scritti = t.size();
        // Encoded a field at a time: the code page maps each character alone, so the bytes are
        // those of the whole record's text encoded at once.
        const char16_t *u = t.utf16();
        if (std::all_of(u, u + t.size(), latino)) {
            const qsizetype inizio = m_r.size();
            m_r.resize(inizio + t.size());
            std::transform(u, u + t.size(), m_r.data() + inizio, [](char16_t c) { return char(c); });
        } else {
            // The width counts the bytes written: a character beyond the code page, even one of
            // two UTF-16 units, is a single "?".
            QByteArray b = TestoAnsi::codifica(v);
            if (n >= 0)
                b.truncate(n);
            m_r += b;
            scritti = b.size();
        }
    }
    return n < 0 ? *this : ripeti(' ', int(n - scritti));
}

template<class Testo>
Testo RecordFissoDi<Testo>::numeroN(const QVariant &v, int n)
{
    RecordFissoDi r;
    r.numero(v, n);
    return r.m_r;
}

template<class Testo>
Testo RecordFissoDi<Testo>::importoN(double v, int d, int n)
{
    RecordFissoDi r;
    r.importo(v, d, n);
    return r.m_r;
}

template<class Testo>
RecordFissoDi<Testo> &RecordFissoDi<Testo>::cifre(unsigned long long v, int n, bool destra)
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
    ripeti('0', n);
    auto *p = m_r.data() + inizio;
    const int salta = destra || k <= n ? 0 : k - n;
    for (int i = 0; i < n && i + salta < k; ++i) {
        if constexpr (std::is_same_v<Testo, QString>)
            p[n - 1 - i] = QLatin1Char(c[i + salta]);
        else
            p[n - 1 - i] = c[i + salta];
    }
    return *this;
}

template<class Testo>
RecordFissoDi<Testo> &RecordFissoDi<Testo>::numero(const QVariant &v, int n)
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
    case QMetaType::Double:
        // Its shortest text reads back as the same double.
        if (const double x = v.toDouble(); x > -0.5 && x < double(1LL << 53))
            return cifre(quint64(std::llround(x)), n, false);
        break;
    case QMetaType::QString: {
        // Up to 15 digits read exactly as the text reading reads them.
        const QString &t = *static_cast<const QString *>(v.constData());
        if (!t.isEmpty() && t.size() <= 15
            && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
            quint64 x = 0;
            for (const QChar c : t)
                x = x * 10 + (c.unicode() - u'0');
            return cifre(x, n, false);
        }
        break;
    }
    default:
        break;
    }
    bool ok = false;
    const QString t = v.toString().trimmed();
    const double x = t.toDouble(&ok);
    if (t.isEmpty() || !ok || !std::isfinite(x))
        return ripeti('0', n);
    aggiungiAscii(QString::number(std::llround(x)).rightJustified(n, QLatin1Char('0')).left(n));
    return *this;
}

template<class Testo>
RecordFissoDi<Testo> &RecordFissoDi<Testo>::importo(double v, int d, int n)
{
    const double x = std::isfinite(v) ? v : 0;
    // Through six decimals first, so 1.005 is 100.5 hundredths and rounds up as written.
    const long long scalato = x == 0 ? 0 : std::llround(std::round(std::fabs(x) * std::pow(10.0, d) * 1e6) / 1e6);
    const bool negativo = x < 0 && scalato != 0;
    if (n >= 1 && scalato >= 0)
        cifre(quint64(scalato), n - 1, true);
    else
        aggiungiAscii(QString::number(scalato).rightJustified(n - 1, QLatin1Char('0')).right(n - 1));
    return ripeti(negativo ? '-' : '+', 1);
}

template<class Testo>
RecordFissoDi<Testo> &RecordFissoDi<Testo>::data(const QDate &d)
{
    if (!d.isValid())
        return ripeti('0', 8);
    // The years of four digits without a trip through text; others as the text gives them.
    if (d.year() < 1000 || d.year() > 9999) {
        aggiungiAscii(d.toString(QStringLiteral("ddMMyyyy")));
        return *this;
    }
    return cifre(quint64(d.day()), 2, true).cifre(quint64(d.month()), 2, true).cifre(quint64(d.year()), 4, true);
}

template<class Testo>
RecordFissoDi<Testo> &RecordFissoDi<Testo>::ripeti(char c, int n)
{
    if (n > 0) {
        if constexpr (std::is_same_v<Testo, QString>)
            m_r.resize(m_r.size() + n, QLatin1Char(c));
        else
            m_r.resize(m_r.size() + n, c);
    }
    return *this;
}

template class RecordFissoDi<QString>;
template class RecordFissoDi<QByteArray>;
