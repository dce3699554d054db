#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// A fixed-width record built field after field: texts left-aligned and padded with blanks, cut
// at their width; whole numbers zero-padded; amounts with implied decimals and the sign last;
// dates as ddmmyyyy. Widths count characters; the file's encoding is the writer's.
class RecordFisso
{
public:
    RecordFisso() = default;
    // A record of known length is built without growing.
    explicit RecordFisso(int lunghezza) { m_r.reserve(lunghezza); }

    RecordFisso &testo(const QString &v, int n);
    // Rounded half away from zero; not a number (or empty): n zeros; longer: its first n.
    RecordFisso &numero(const QVariant &v, int n);
    // |v| rounded to d decimals (half away from zero) times 10^d, n-1 digits, then "+" or "-".
    RecordFisso &importo(double v, int d, int n);
    RecordFisso &data(const QDate &d); // eight zeros when not a date
    RecordFisso &zeri(int n) { return ripeti(QLatin1Char('0'), n); }
    RecordFisso &spazi(int n) { return ripeti(QLatin1Char(' '), n); }
    RecordFisso &letterale(const QString &s)
    {
        m_r += s;
        return *this;
    }

    const QString &valore() const { return m_r; }
    int lunghezza() const { return int(m_r.size()); }

    static QString numeroN(const QVariant &v, int n);
    static QString importoN(double v, int d, int n);

private:
    RecordFisso &ripeti(QChar c, int n);
    // v's digits zero-padded to n; a longer value keeps its last n digits (destra) or its first n.
    RecordFisso &cifre(unsigned long long v, int n, bool destra);

    QString m_r;
};
