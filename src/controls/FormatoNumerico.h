#pragma once

#include <QString>

#include <optional>

// Numbers typed into fields, read and written the way the program's forced regional settings
// read and write them (decimal comma, thousands point), exactly in decimal: the key-by-key
// entry formats after every stroke, and a binary double would round 1,005 the wrong way.
struct NumeroDecimale
{
    bool negativo = false;
    QString intera;   // digits, no leading zeros ("" for 0)
    QString decimali; // digits as typed

    // Half away from zero to `d` decimals.
    NumeroDecimale arrotondato(int d) const;
    bool zero() const;
    double toDouble() const;
};

namespace FormatoNumerico {

// A text read by the regional settings: blanks around, an optional leading sign, digits with
// thousands points anywhere (ignored), at most one decimal comma. Anything else: nullopt.
std::optional<NumeroDecimale> leggiRegionale(const QString &testo);

// The text in a mask of the "###,###,##0.00" family: `decimali` decimals, thousands points
// when `raggruppa`, a leading "0" for a zero integer part when `zeroIntero` (",50" without it).
// A text that does not read as a number comes back unchanged.
QString formatta(const QString &testo, int decimali, bool raggruppa, bool zeroIntero);
QString formatta(const NumeroDecimale &n, int decimali, bool raggruppa, bool zeroIntero);

// A double as the platform's number-to-text conversion writes it under the forced settings
// (decimal comma, no grouping, shortest form: 1234.5 gives "1234,5").
QString testoRegionale(double v);

} // namespace FormatoNumerico
