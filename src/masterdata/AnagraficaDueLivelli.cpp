/*
 * Tells whether a parent code has second-level rows and, after a save, carries the shared column
 * over to every row with the same first key.
 */
#include "masterdata/AnagraficaDueLivelli.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"

AnagraficaDueLivelli::AnagraficaDueLivelli(DatabaseAzienda &db, const QString &tabella, const QStringList &colonneChiave)
    : AnagraficaBase(db, tabella, colonneChiave, 0)
{}

bool AnagraficaDueLivelli::haFigli(const QString &chiave)
{
    const DialettoSql &d = db().dialetto();
    const QStringList &c = colonneChiave();
    Query q(db());
    // TRIM leaves out the parent's own blank row, and a NULL second part fails the comparison as
    // well. A failed read also answers false.
    return q.esegui(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND TRIM(%3) <> '' LIMIT 1")
                        .arg(d.id(tabella()), d.id(c.at(0)), d.id(c.at(1))),
                    {chiave.trimmed()})
           && q.next();
}

bool AnagraficaDueLivelli::dopo_scrittura(const QVariantList &chiave, const QVariantMap &valori)
{
    if (m_comune.isEmpty() || !valori.contains(m_comune))
        return true;
    const DialettoSql &d = db().dialetto();
    // Only the first key part is matched, so the parent's row and its second-level rows change
    // together.
    return db().esegui(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                           .arg(d.id(tabella()), d.id(m_comune), d.id(colonneChiave().at(0))),
                       {valori.value(m_comune), chiave.value(0)});
}
