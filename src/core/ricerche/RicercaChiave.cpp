#include "core/ricerche/RicercaChiave.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"

#include <QHash>
#include <QSqlError>
#include <QSqlRecord>

#include <memory>

namespace {

const QString NomeRisorsa = QStringLiteral("RicercaChiave");

struct Istruzione
{
    explicit Istruzione(DatabaseAzienda &db)
        : q(db)
    {}
    Query q;
    QList<TipoColonna> tipi; // filled at the first read when not known from the schema
    bool tipiNoti = false;
    QString tabellaTipi;
};

class CacheIstruzioni final : public RisorsaConnessione
{
public:
    QHash<QString, std::shared_ptr<Istruzione>> voci;
};

CacheIstruzioni &cache(DatabaseAzienda &db)
{
    auto *c = static_cast<CacheIstruzioni *>(db.risorsa(NomeRisorsa));
    if (!c) {
        auto nuova = std::make_unique<CacheIstruzioni>();
        c = nuova.get();
        db.impostaRisorsa(NomeRisorsa, std::move(nuova));
    }
    return *c;
}

TipoColonna tipoDaValore(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return TipoColonna::Lungo;
    case QMetaType::Double:
    case QMetaType::Float:
        return TipoColonna::Doppio;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return TipoColonna::DataOra;
    default:
        return TipoColonna::Testo;
    }
}

void erroreTabella(DatabaseAzienda &db, const QString &tabella)
{
    ErroreDb e;
    e.numero = ErroreDb::TabellaInesistente;
    e.descrizione = QStringLiteral("Tabella o chiave non dichiarata: ") + tabella;
    db.impostaErrore(e);
    qWarning().noquote() << "lookup:" << e.descrizione;
}

// The statement for a text, prepared at its first use; nullptr when it does not prepare.
std::shared_ptr<Istruzione> istruzione(DatabaseAzienda &db,
                                       const QString &chiaveCache,
                                       const std::function<QString(QList<TipoColonna> *, bool *)> &costruisci)
{
    auto &c = cache(db);
    if (auto it = c.voci.constFind(chiaveCache); it != c.voci.constEnd())
        return *it;
    auto ist = std::make_shared<Istruzione>(db);
    const QString sql = costruisci(&ist->tipi, &ist->tipiNoti);
    if (sql.isEmpty() || !ist->q.prepara(sql))
        return nullptr;
    c.voci.insert(chiaveCache, ist);
    return ist;
}

std::optional<RigaLetta> esegui(DatabaseAzienda &db, Istruzione &ist, const QVariantList &valori)
{
    QSqlQuery &q = ist.q.qt();
    for (int i = 0; i < valori.size(); ++i) {
        const QVariant &v = valori.at(i);
        // A code is text: an unset QString is the empty text, never Null.
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            q.bindValue(i, QStringLiteral(""));
        else
            q.bindValue(i, db.dialetto().valorePerDb(v));
    }
    if (!ist.q.esegui()) {
        q.finish();
        return std::nullopt;
    }
    if (!q.next()) {
        const bool errore = q.lastError().isValid();
        if (errore)
            db.registraErrore(q.lastError(), q.lastQuery());
        q.finish();
        return std::nullopt;
    }
    if (ist.tipiNoti) {
        // Keyed lookups know their columns: no record description to build on every read.
        const int n = int(ist.tipi.size());
        QVariantList v;
        v.reserve(n);
        for (int i = 0; i < n; ++i)
            v << q.value(i);
        q.finish();
        return RigaLetta(std::move(v), ist.tipi);
    }
    const QSqlRecord r = q.record();
    const int n = r.count();
    QVariantList v;
    v.reserve(n);
    for (int i = 0; i < n; ++i)
        v << q.value(i);
    {
        const Schema &s = Schema::programma();
        const Tabella *t = ist.tabellaTipi.isEmpty() ? nullptr : s.tabella(ist.tabellaTipi);
        for (int i = 0; i < n; ++i) {
            const QString nome = r.fieldName(i);
            const Colonna *c = t ? t->colonna(nome) : nullptr;
            if (!c && !t)
                for (const auto &tt : s.tabelle())
                    if ((c = tt.colonna(nome)))
                        break;
            ist.tipi << (c ? c->tipo : tipoDaValore(v.at(i)));
        }
        ist.tipiNoti = true;
    }
    q.finish();
    return RigaLetta(std::move(v), ist.tipi);
}

QString selezione(const DialettoSql &d, const Tabella &t, const QStringList &colonne, QList<TipoColonna> *tipi, bool *ok)
{
    QStringList parti;
    for (const auto &nome : colonne) {
        const Colonna *c = t.colonna(nome);
        if (!c) {
            *ok = false;
            return {};
        }
        parti << d.id(c->nome);
        *tipi << c->tipo;
    }
    *ok = true;
    return parti.isEmpty() ? QStringLiteral("1") : parti.join(QStringLiteral(", "));
}

} // namespace

std::optional<RigaLetta> RicercaChiave::leggi(DatabaseAzienda &db,
                                              const QString &tabella,
                                              const QVariantList &chiave,
                                              const QStringList &colonne)
{
    db.azzeraErrore();
    // The cache key in one allocation: every lookup builds it.
    qsizetype lunghezza = tabella.size() + 2;
    for (const auto &c : colonne)
        lunghezza += c.size() + 1;
    QString k;
    k.reserve(lunghezza);
    k += tabella;
    k += QChar(1);
    k += QChar(char16_t(0x30 + chiave.size()));
    for (const auto &c : colonne) {
        k += QChar(1);
        k += c;
    }
    auto ist = istruzione(db, k, [&](QList<TipoColonna> *tipi, bool *noti) -> QString {
        const Tabella *t = Schema::programma().tabella(tabella);
        const Indice *pk = t ? t->chiavePrimaria() : nullptr;
        if (!pk || chiave.isEmpty() || chiave.size() > pk->colonne.size()) {
            erroreTabella(db, tabella);
            return {};
        }
        const DialettoSql &d = db.dialetto();
        bool ok = false;
        const QString sel = selezione(d, *t, colonne, tipi, &ok);
        if (!ok) {
            erroreTabella(db, tabella + QStringLiteral(" (") + colonne.join(QStringLiteral(", ")) + QLatin1Char(')'));
            return {};
        }
        *noti = true;
        QStringList condizioni;
        for (int i = 0; i < chiave.size(); ++i)
            condizioni << d.id(pk->colonne.at(i)) + QStringLiteral(" = ?");
        return QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
            .arg(sel, d.id(t->nome), condizioni.join(QStringLiteral(" AND ")));
    });
    if (!ist)
        return std::nullopt;
    return esegui(db, *ist, chiave);
}

bool RicercaChiave::esiste(DatabaseAzienda &db, const QString &tabella, const QVariantList &chiave)
{
    return leggi(db, tabella, chiave, {}).has_value();
}

std::optional<RigaLetta> RicercaChiave::primoRecord(DatabaseAzienda &db,
                                                    const QString &tabella,
                                                    const QStringList &colonne)
{
    db.azzeraErrore();
    QString k = tabella;
    k += QChar(2);
    for (const auto &c : colonne) {
        k += QChar(1);
        k += c;
    }
    auto ist = istruzione(db, k, [&](QList<TipoColonna> *tipi, bool *noti) -> QString {
        const Tabella *t = Schema::programma().tabella(tabella);
        if (!t) {
            erroreTabella(db, tabella);
            return {};
        }
        bool ok = false;
        const QString sel = selezione(db.dialetto(), *t, colonne, tipi, &ok);
        if (!ok) {
            erroreTabella(db, tabella);
            return {};
        }
        *noti = true;
        return QStringLiteral("SELECT %1 FROM %2 LIMIT 1").arg(sel, db.dialetto().id(t->nome));
    });
    if (!ist)
        return std::nullopt;
    return esegui(db, *ist, {});
}

std::optional<RigaLetta> RicercaChiave::interroga(DatabaseAzienda &db,
                                                  const QString &sql,
                                                  const QVariantList &valori,
                                                  const QString &tabellaTipi)
{
    db.azzeraErrore();
    auto ist = istruzione(db, sql, [&](QList<TipoColonna> *, bool *) { return sql; });
    if (!ist)
        return std::nullopt;
    ist->tabellaTipi = tabellaTipi;
    return esegui(db, *ist, valori);
}

int RicercaChiave::istruzioniInCache(DatabaseAzienda &db)
{
    auto *c = static_cast<CacheIstruzioni *>(db.risorsa(NomeRisorsa));
    return c ? int(c->voci.size()) : 0;
}
