#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

// A fixed-width record built field after field: texts left-aligned and padded with blanks, cut
// at their width; whole numbers zero-padded; amounts with implied decimals and the sign last;
// dates as ddmmyyyy. RecordFisso keeps characters, one for each byte the file will hold (a
// character of two UTF-16 units kept as the "?" it is written as), the file's encoding being the
// writer's; RecordFissoAnsi writes Windows-1252 bytes as it goes: the bytes RecordFisso's text
// gives once encoded, with no pass over the whole record.
template<class Testo>
class RecordFissoDi
{
public:
    RecordFissoDi() = default;
    // A record of known length is built without growing.
    explicit RecordFissoDi(int lunghezza) { m_r.reserve(lunghezza); }

    RecordFissoDi &testo(const QString &v, int n);
    // Rounded half away from zero; not a number (or empty): n zeros; longer: its first n.
    RecordFissoDi &numero(const QVariant &v, int n);
    // |v| rounded to d decimals (half away from zero) times 10^d, n-1 digits, then "+" or "-".
    RecordFissoDi &importo(double v, int d, int n);
    RecordFissoDi &data(const QDate &d); // eight zeros when not a date
    RecordFissoDi &zeri(int n) { return ripeti('0', n); }
    RecordFissoDi &spazi(int n) { return ripeti(' ', n); }
    // Taken as it is: ASCII, or a part built by a record of the same kind.
    RecordFissoDi &letterale(const Testo &s)
    {
        m_r += s;
        return *this;
    }

    const Testo &valore() const { return m_r; }
    int lunghezza() const { return int(m_r.size()); }

    static Testo numeroN(const QVariant &v, int n);
    static Testo importoN(double v, int d, int n);

private:
    RecordFissoDi &ripeti(char c, int n);
    // v's digits zero-padded to n; a longer value keeps its last n digits (destra) or its first n.
    RecordFissoDi &cifre(unsigned long long v, int n, bool destra);
    void aggiungiAscii(const QString &s);

    Testo m_r;
};

using RecordFisso = RecordFissoDi<QString>;
using RecordFissoAnsi = RecordFissoDi<QByteArray>;

extern template class RecordFissoDi<QString>;
extern template class RecordFissoDi<QByteArray>;
