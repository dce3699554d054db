/*
 * Converts database values for the lookups, either to Italian display text chosen by field type or
 * to a currency amount. The functions keep no state between calls, and the rounding affects only
 * the returned text.
 */
#include "lookup/ModRicerca.h"

#include "controls/ConversioniCampi.h"
#include "core/db/DialettoSql.h"

#include <QLocale>

QString TestoCampoFormattato(const QVariant &valore, TipoColonna tipo, const QString &perNull)
{
    if (valore.isNull())
        return perNull;
    static const QLocale it(QLocale::Italian, QLocale::Italy);
    switch (tipo) {
    case TipoColonna::DataOra: {
        const QDateTime d = DialettoSql::dataDaDb(valore);
        // An invalid date prints as empty text, not as perNull, which stands for Null alone.
        return d.date().toString(QStringLiteral("dd/MM/yyyy"));
    }
    case TipoColonna::Valuta: {
        // Rounded through the mask: half away from zero.
        const std::int64_t g = Valuta::daDb(valore).grezzo();
        // Integer division cuts toward zero, so the half is added with the amount's own sign: 2.50
        // gives 3 and -2.50 gives -3, where adding a positive half would give -2.
        const std::int64_t unita = (g >= 0 ? g + Valuta::Scala / 2 : g - Valuta::Scala / 2) / Valuta::Scala;
        return it.toString(qlonglong(unita));
    }
    case TipoColonna::Intero:
    case TipoColonna::Lungo:
    case TipoColonna::Contatore:
        return it.toString(valore.toLongLong());
    case TipoColonna::Singolo:
        return it.toString(valore.toDouble(), 'f', 2);
    case TipoColonna::Doppio:
        return it.toString(valore.toDouble(), 'f', 3);
    default:
        return valore.toString();
    }
}

Valuta CurNullToZero(const QVariant &valore)
{
    return MyCcur(valore);
}
