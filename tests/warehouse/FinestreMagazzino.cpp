/*
 * Reads one value or a row count through the fixture's connection, for checks on what the tables
 * hold.
 */
#include "FinestreMagazzino.h"

#include "core/db/Query.h"

QVariant FinestreMagazzino::valore(const QString &tabella,
                                   const QString &colonna,
                                   const QString &chiave,
                                   const QString &codice)
{
    Query q(db);
    // A failed statement and a missing key both give an invalid QVariant.
    if (!q.esegui(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%3\" = ?").arg(colonna, tabella, chiave), {codice})
        || !q.next())
        return {};
    return q.valore(0);
}

int FinestreMagazzino::righe(const QString &tabella)
{
    Query q(db);
    // -1 tells a failed count from an empty table's 0.
    if (!q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(tabella), {}) || !q.next())
        return -1;
    return q.valore(0).toInt();
}
