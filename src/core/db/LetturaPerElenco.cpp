#include "core/db/LetturaPerElenco.h"

#include "core/db/Query.h"

#include <QStringList>

bool LeggiPerElenco(DatabaseAzienda &db,
                    const QString &sql,
                    const QVariantList &prima,
                    const QVariantList &elenco,
                    const std::function<void(Query &)> &riga)
{
    constexpr qsizetype Blocco = 500;
    for (qsizetype i = 0; i < elenco.size(); i += Blocco) {
        const QVariantList parte = elenco.mid(i, Blocco);
        Query q(db);
        if (!q.esegui(sql.arg(QStringList(parte.size(), QStringLiteral("?")).join(QLatin1Char(','))), prima + parte))
            return false;
        while (q.next())
            riga(q);
    }
    return true;
}
