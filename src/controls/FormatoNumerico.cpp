#include "controls/FormatoNumerico.h"

#include <cmath>

#include <QRegularExpression>

namespace {

QString senzaZeriIniziali(const QString &s)
{
    int i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char('0'))
        ++i;
    return s.mid(i);
}

// Adds one to a string of digits.
QString incrementa(const QString &cifre)
{
    QString r = cifre;
    int i = r.size() - 1;
    while (i >= 0) {
        if (r.at(i) == QLatin1Char('9')) {
            r[i] = QLatin1Char('0');
            --i;
        } else {
            r[i] = QChar(r.at(i).unicode() + 1);
            return r;
        }
    }
    // Reached when the carry has run off the left end: "99" has become "00" and returns as "100",
    // one digit longer than it came.
    return QLatin1Char('1') + r;
}

QString raggruppa(const QString &cifre)
{
    QString r;
    const int n = cifre.size();
    for (int i = 0; i < n; ++i) {
        // n - i is the count of digits still to write, so "1234567" gets its points at i = 1 and i
        // = 4: "1.234.567".
        if (i > 0 && (n - i) % 3 == 0)
            r += QLatin1Char('.');
        r += cifre.at(i);
    }
    return r;
}

} // namespace

NumeroDecimale NumeroDecimale::arrotondato(int d) const
{
    NumeroDecimale r = *this;
    if (decimali.size() <= d) {
        r.decimali = decimali.leftJustified(d, QLatin1Char('0'));
        return r;
    }
    const bool suPiu = decimali.at(d) >= QLatin1Char('5');
    // Integer part and kept decimals are rounded as one number, so a carry can cross the comma:
    // 9,995 to 2 decimals is "999", then "1000", split at 4 - 2 into "10" and "00". `d` must not
    // be negative; formatta clamps it.
    QString tutte = intera + decimali.left(d);
    if (suPiu)
        tutte = incrementa(tutte.isEmpty() ? QStringLiteral("0") : tutte);
    const int lunghezzaIntera = tutte.size() - d;
    r.intera = senzaZeriIniziali(tutte.left(lunghezzaIntera));
    r.decimali = tutte.mid(lunghezzaIntera);
    return r;
}

bool NumeroDecimale::zero() const
{
    for (QChar c : intera + decimali)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

double NumeroDecimale::toDouble() const
{
    const QString t = (negativo ? QStringLiteral("-") : QString()) + (intera.isEmpty() ? QStringLiteral("0") : intera)
                      + QLatin1Char('.') + (decimali.isEmpty() ? QStringLiteral("0") : decimali);
    return t.toDouble();
}

namespace FormatoNumerico {

std::optional<NumeroDecimale> leggiRegionale(const QString &testo)
{
    const QString t = testo.trimmed();
    NumeroDecimale n;
    int i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) {
        n.negativo = t.at(i) == QLatin1Char('-');
        ++i;
    }
    bool virgola = false;
    bool cifre = false;
    QString intera;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // isDigit also accepts the digits of other scripts; the bound keeps to ASCII.
        if (c.isDigit() && c.unicode() < 128) {
            (virgola ? n.decimali : intera) += c;
            cifre = true;
        } else if (c == QLatin1Char('.') && !virgola) {
            continue;
        } else if (c == QLatin1Char(',') && !virgola) {
            virgola = true;
        } else {
            return std::nullopt;
        }
    }
    // A lone sign, comma or point has passed the loop but is no number.
    if (!cifre)
        return std::nullopt;
    n.intera = senzaZeriIniziali(intera);
    return n;
}

QString formatta(const NumeroDecimale &numero, int decimali, bool raggruppaMigliaia, bool zeroIntero)
{
    const NumeroDecimale n = numero.arrotondato(qMax(0, decimali));
    QString intera = n.intera;
    if (intera.isEmpty() && zeroIntero)
        intera = QStringLiteral("0");
    QString r = raggruppaMigliaia ? raggruppa(intera) : intera;
    if (decimali > 0)
        r += QLatin1Char(',') + n.decimali;
    // Tested on the rounded value, so -0,001 at 2 decimals gives "0,00" and not "-0,00".
    if (n.negativo && !n.zero())
        r.prepend(QLatin1Char('-'));
    return r;
}

QString formatta(const QString &testo, int decimali, bool raggruppaMigliaia, bool zeroIntero)
{
    const auto n = leggiRegionale(testo);
    if (!n)
        return testo;
    return formatta(*n, decimali, raggruppaMigliaia, zeroIntero);
}

QString testoRegionale(double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("0");
    QString t = QString::number(v, 'g', 15);
    // Very large or small values come in exponent form and are rewritten in fixed form: 1e15 loses
    // its trailing zeros down to the point, which the next step removes.
    if (t.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        t = QString::number(v, 'f', 15).remove(QRegularExpression(QStringLiteral("0+$")));
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace FormatoNumerico
