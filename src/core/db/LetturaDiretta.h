#pragma once

#include "core/Valuta.h"

#include <QByteArrayView>
#include <QString>

// Values of a row read straight from the engine (IstruzioneNativa on SQLite, IstruzionePostgres
// on PostgreSQL: the same reading interface) exactly as Query would give them, the usual stored
// types without a QVariant and any other through it.

template<class Istruzione>
double decimaleDiretto(const Istruzione &q, int c)
{
    switch (q.tipo(c)) {
    case Istruzione::TipoIntero:
        return double(q.intero(c));
    case Istruzione::TipoDecimale:
        return q.numero(c);
    case Istruzione::TipoNullo:
        return 0;
    default:
        return q.valore(c).toDouble();
    }
}

template<class Istruzione>
qint64 interoDiretto(const Istruzione &q, int c)
{
    switch (q.tipo(c)) {
    case Istruzione::TipoIntero:
        return q.intero(c);
    case Istruzione::TipoNullo:
        return 0;
    default:
        return q.valore(c).toLongLong();
    }
}

// A currency column (stored as ten-thousandths).
template<class Istruzione>
double importoDiretto(const Istruzione &q, int c)
{
    switch (q.tipo(c)) {
    case Istruzione::TipoIntero:
        return Valuta::daGrezzo(q.intero(c)).toDouble();
    case Istruzione::TipoNullo:
        return 0;
    default:
        return Valuta::daDb(q.valore(c)).toDouble();
    }
}

// A text as a bulk read turns its bytes into one (empty, never Null, when there are none).
inline QString testoDaByte(QByteArrayView b)
{
    return b.isEmpty() ? QString(QLatin1String("")) : QString::fromUtf8(b);
}

// A text column: the stored text without a QVariant, Null as a Null QString.
template<class Istruzione>
QString testoDiretto(const Istruzione &q, int c)
{
    if (q.nullo(c))
        return {};
    if (q.tipo(c) == Istruzione::TipoTesto)
        return testoDaByte(q.utf8(c));
    return q.valore(c).toString();
}

// A currency column as Valuta::daDb reads it.
template<class Istruzione>
Valuta valutaDiretta(const Istruzione &q, int c)
{
    switch (q.tipo(c)) {
    case Istruzione::TipoIntero:
        return Valuta::daGrezzo(q.intero(c));
    case Istruzione::TipoNullo:
        return Valuta();
    default:
        return Valuta::daDb(q.valore(c));
    }
}
