/*
 * Draws ids and start times for runs and deletes work-table rows by workstation and run; azzera
 * calls rimuovi for its own run and adds the clearing of stale ones.
 */
#include "production/EsecuzioniDistinte.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"

#include <QRandomGenerator>

namespace EsecuzioniDistinte {

qint32 nuovoId()
{
    // The upper bound is exclusive, so ids run from 1 to 2147483646 and 0 is never drawn.
    return qint32(QRandomGenerator::system()->bounded(1, std::numeric_limits<qint32>::max()));
}

QDateTime adesso()
{
    const QDateTime t = QDateTime::currentDateTime();
    return t.addMSecs(-t.time().msec());
}

bool rimuovi(DatabaseAzienda &db,
             const QString &tabella,
             const QString &clientName,
             qint32 esecuzione,
             std::optional<qint32> idDistinta)
{
    QString sql = QStringLiteral("DELETE FROM %1 WHERE \"ClientName\" = ? AND \"IDEsecuzione\" = ?")
                      .arg(db.dialetto().id(tabella));
    QVariantList valori{clientName, esecuzione};
    // Tests presence, not value: an explosion id of 0 still narrows the delete.
    if (idDistinta) {
        sql += QStringLiteral(" AND \"IDDistinta\" = ?");
        valori << *idDistinta;
    }
    Query q(db);
    return q.esegui(sql, valori);
}

bool azzera(DatabaseAzienda &db, const QString &tabella, const QString &clientName, qint32 esecuzione)
{
    // Both deletes share one transaction; a failure in either returns before the commit.
    TransazioneAzienda tr(db);
    if (!tr.valida() || !rimuovi(db, tabella, clientName, esecuzione))
        return false;
    Query q(db);
    if (!q.esegui(QStringLiteral("DELETE FROM %1 WHERE \"ClientName\" = ? AND \"Inizio esecuzione\" < ?")
                      .arg(db.dialetto().id(tabella)),
                  {clientName, adesso().addDays(-1)}))
        return false;
    return tr.commit();
}

} // namespace EsecuzioniDistinte
