/*
 * Reads the list types from the company database and turns one into a list item, from whose first
 * two characters the tag is then rebuilt.
 */
#include "documents/TipiDistintaRSM.h"

#include "core/Formattazione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"

QList<TipoDistintaRSM> LeggiTipiDistintaRSM(DatabaseAzienda &db)
{
    QList<TipoDistintaRSM> tipi;
    Query q(db);
    // A failed read gives an empty list, just as an empty table does.
    if (!q.esegui(QStringLiteral("SELECT \"CodiceTipo\", \"DescrizioneTipo\" FROM \"RSMTipiDistinta\" ORDER BY "
                                 "\"CodiceTipo\""),
                  {}))
        return tipi;
    while (q.next())
        tipi.append({q.testo(QStringLiteral("CodiceTipo")), q.testo(QStringLiteral("DescrizioneTipo"))});
    return tipi;
}

QString VoceTipoDistintaRSM(const TipoDistintaRSM &t)
{
    QString codice = t.codice;
    return AllineaTestoSinistra(codice, 2) + u' ' + t.descrizione;
}

QString TagTipoDistintaRSM(const QString &voce)
{
    // Code "7" fills the item as "7 " and gives "<TD7>".
    return QStringLiteral("<TD") + voce.left(2).trimmed() + u'>';
}
