#include "rules/IstruzioniPreparate.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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

QString RigheJson(DatabaseAzienda &db, const QStringList &colonne, const QList<QVariantList> &righe)
{
    const DialettoSql &d = db.dialetto();
    QStringList chiavi;
    for (const auto &c : colonne) {
        const QString fisico = d.sql(DialettoSql::id(c));
        chiavi << fisico.mid(1, fisico.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    QJsonArray elenco;
    for (const auto &riga : righe) {
        QJsonObject o;
        for (int i = 0; i < chiavi.size() && i < riga.size(); ++i) {
            const QVariant v = d.valorePerDb(riga.at(i));
            QJsonValue j;
            if (v.isNull())
                j = QJsonValue(QJsonValue::Null);
            else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                j = v.toDouble();
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::LongLong
                     || v.typeId() == QMetaType::ULongLong)
                j = v.toLongLong();
            else
                j = v.toString();
            o.insert(chiavi.at(i), j);
        }
        elenco.append(o);
    }
    return QString::fromUtf8(QJsonDocument(elenco).toJson(QJsonDocument::Compact));
}

QString AggiornamentoInBlocco(const QString &tabella, const QStringList &chiavi, const QStringList &colonne)
{
    QStringList insieme, dove;
    for (const auto &c : colonne)
        insieme << QStringLiteral("\"%1\" = v.\"%1\"").arg(c);
    for (const auto &c : chiavi)
        dove << QStringLiteral("\"%1\".\"%2\" = v.\"%2\"").arg(tabella, c);
    return QStringLiteral("UPDATE \"%1\" SET %2 FROM json_populate_recordset(NULL::\"%1\", ?) AS v WHERE %3")
        .arg(tabella, insieme.join(QStringLiteral(", ")), dove.join(QStringLiteral(" AND ")));
}
