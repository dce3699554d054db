/*
 * Adds at most one inclusive condition, its bounds in placeholder order. The column goes into the
 * text as given, so the caller quotes it if needed.
 */
#include "core/db/Intervallo.h"

void CondizioneIntervallo(
    const QString &colonna, const QString &da, const QString &a, QStringList &condizioni, QVariantList &valori)
{
    if (!da.isEmpty() && !a.isEmpty()) {
        condizioni << QStringLiteral("(%1 BETWEEN ? AND ?)").arg(colonna);
        valori << da << a;
    } else if (!da.isEmpty()) {
        condizioni << QStringLiteral("(%1 >= ?)").arg(colonna);
        valori << da;
    } else if (!a.isEmpty()) {
        condizioni << QStringLiteral("(%1 <= ?)").arg(colonna);
        valori << a;
    }
}
