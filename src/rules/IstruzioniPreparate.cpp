#include "rules/IstruzioniPreparate.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"

#include <QHash>

#include <memory>

namespace {

class CacheIstruzioni final : public RisorsaConnessione
{
public:
    QHash<QString, std::shared_ptr<Query>> istruzioni;
};

const QString NomeRisorsa = QStringLiteral("rules/istruzioni");

} // namespace

Query &istruzionePreparata(DatabaseAzienda &db, const QString &sql)
{
    auto *cache = static_cast<CacheIstruzioni *>(db.risorsa(NomeRisorsa));
    if (!cache) {
        auto nuova = std::make_unique<CacheIstruzioni>();
        cache = nuova.get();
        db.impostaRisorsa(NomeRisorsa, std::move(nuova));
    }
    auto &q = cache->istruzioni[sql];
    if (!q || !q->preparata()) {
        q = std::make_shared<Query>(db);
        (void) q->prepara(sql);
    }
    return *q;
}

bool eseguiPreparata(DatabaseAzienda &db, Query &q, const QVariantList &valori)
{
    q.qt().finish();
    for (int i = 0; i < valori.size(); ++i)
        q.qt().bindValue(i, db.dialetto().valorePerDb(valori.at(i)));
    return q.esegui();
}
