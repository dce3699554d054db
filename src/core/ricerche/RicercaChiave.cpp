/*
 * Answers one-row reads by key, by first row or by free SELECT, from memory when it can. `leggi`
 * and `primoRecord` clear the connection's error, look among the rows kept for a batch, and only
 * when these cannot answer take a prepared statement from the connection's cache and run it with
 * `esegui`; `interroga` goes straight to the statement. The kept rows come from `precarica` and
 * `precaricaPrimoRecord`, which must run before the reads they serve, while a MemoriaLetture of
 * scope Stampe is open. Keyed and first-row reads take their column types from the program's
 * schema, whichever way the row comes.
 */
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RigheTenute.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DialettoSql.h"
#include "core/db/MemoriaLetture.h"
#include "core/db/Query.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>

#include <memory>

namespace {

// `istruzioniInCache` casts whatever is registered under this name to CacheIstruzioni without a
// check, so no other kind of resource may use it.
const QString NomeRisorsa = QStringLiteral("RicercaChiave");

// A prepared statement with the types of its result columns, `tipi` running parallel to the
// columns selected. The types outlive each execution, so they are worked out once per statement.
struct Istruzione
{
    explicit Istruzione(DatabaseAzienda &db)
        : q(db)
    {}
    Query q;
    QList<TipoColonna> tipi; // filled at the first read when not known from the schema
    // Set by the builder of a keyed or first-row statement, or by `esegui` after the first row of
    // a free SELECT. Once true, `tipi` must have one entry per result column, because `esegui`
    // takes the number of columns from it.
    bool tipiNoti = false;
    // Consulted only until the types are known: the first row read settles them for the life of
    // the statement.
    QString tabellaTipi;
};

// Statements by cache text. Nothing here removes an entry, so the number of distinct texts decides
// how many stay prepared on the connection.
class CacheIstruzioni final : public RisorsaConnessione
{
public:
    QHash<QString, std::shared_ptr<Istruzione>> voci;
};

CacheIstruzioni &cache(DatabaseAzienda &db)
{
    return db.risorsaOCrea<CacheIstruzioni>(NomeRisorsa);
}

// The fallback for a result column that no schema column names, such as a computed one. Whole
// numbers of either width give Lungo; a boolean, a byte array or a value without type ends in
// Testo.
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

// Reports a table, key or column the schema does not declare before any SQL is sent. All three
// share one error number, and the description tells them apart only by what the caller appends to
// the table name.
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
    // On a hit `costruisci` is not called, so the schema checks and the making of the SQL cost
    // nothing after the first use.
    if (auto it = c.voci.constFind(chiaveCache); it != c.voci.constEnd())
        return *it;
    auto ist = std::make_shared<Istruzione>(db);
    const QString sql = costruisci(&ist->tipi, &ist->tipiNoti);
    // A failure is not cached. The next call builds the text again and so sets its error again,
    // which matters because each lookup starts by clearing the error.
    if (sql.isEmpty() || !ist->q.prepara(sql))
        return nullptr;
    c.voci.insert(chiaveCache, ist);
    return ist;
}

// Binds, runs and reads at most one row. `valori` must follow the order of the placeholders. Each
// way out calls finish(), so the statement can be run again and holds no open read.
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
        // next() gives false both at the end of the rows and on a failed fetch; only lastError()
        // separates "no such row" from an error the caller must be able to see.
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
        // The values have been copied out by now: after finish() the query has no current row to
        // read from.
        q.finish();
        return RigaLetta(std::move(v), ist.tipi);
    }
    // Reached by a free SELECT until it has once returned a row. An execution without rows leaves
    // the types open for the next one.
    const QSqlRecord r = q.record();
    const int n = r.count();
    QVariantList v;
    v.reserve(n);
    for (int i = 0; i < n; ++i)
        v << q.value(i);
    {
        const Schema &s = Schema::programma();
        // A table found here is the only one searched, and a column it lacks takes its type from
        // the value. With no name, or one the schema does not know, the tables are tried in schema
        // order and the first that declares the column wins.
        const Tabella *t = ist.tabellaTipi.isEmpty() ? nullptr : s.tabella(ist.tabellaTipi);
        for (int i = 0; i < n; ++i) {
            const QString nome = r.fieldName(i);
            const Colonna *c = t ? t->colonna(nome) : nullptr;
            if (!c && !t)
                for (const auto &tt : s.tabelle())
                    if ((c = tt.colonna(nome)))
                        break;
            // The order of the appends is the order of the columns, which RigaLetta needs to pair
            // each value with its type.
            ist.tipi << (c ? c->tipo : tipoDaValore(v.at(i)));
        }
        ist.tipiNoti = true;
    }
    q.finish();
    return RigaLetta(std::move(v), ist.tipi);
}

// Builds the column list and, in step, the list of types. On an unknown column `tipi` may already
// be partly filled; the caller then returns an empty text and `istruzione` drops the whole
// statement.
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
    // No columns means an existence test: the statement selects the constant 1 and `tipi` stays
    // empty, so a found row comes back as a RigaLetta without values.
    return parti.isEmpty() ? QStringLiteral("1") : parti.join(QStringLiteral(", "));
}

// Whole rows of one table kept for a batch (RicercaChiave::precarica), by their folded key.
struct RigheTenute
{
    // Must point to the schema's own table, as `colonneTenute` finds a value by the address of its
    // column within it.
    const Tabella *tabella = nullptr;
    // The number of values a complete key has; it stays 0 for a kept first row, which is not
    // sought by key.
    qsizetype colonneChiave = 0;
    QHash<QString, QVariantList> righe;              // every column, in the declared order
    QSet<QString> assenti;                           // asked for, and the table has no such row
    mutable QHash<QString, const Colonna *> colonne; // by the name a read gives

    // Remembers each name's lookup, a failed one included: the nullptr is stored too, so an
    // unknown column is searched for only once.
    const Colonna *colonna(const QString &nome) const
    {
        auto it = colonne.constFind(nome);
        if (it == colonne.constEnd())
            it = colonne.insert(nome, tabella->colonna(nome));
        return *it;
    }
};

// The prefix keeps these rows apart from the first row of the same table, which is stored in the
// same memory with the same C++ type. Folding lets two spellings of a table name share one entry.
QString chiaveRigheTenute(const QString &tabella)
{
    return QStringLiteral("RigheTenute\x01") + tabella.toCaseFolded();
}

QString chiavePrimoRecord(const QString &tabella)
{
    return QStringLiteral("PrimoRecord\x01") + tabella.toCaseFolded();
}

// The kept row's named columns, nullopt when the table lacks one of them.
std::optional<RigaLetta> colonneTenute(const RigheTenute &r, const QVariantList &riga, const QStringList &colonne)
{
    QVariantList valori;
    QList<TipoColonna> tipi;
    valori.reserve(colonne.size());
    tipi.reserve(colonne.size());
    for (const QString &nome : colonne) {
        const Colonna *c = r.colonna(nome);
        if (!c)
            return std::nullopt;
        // The distance from the first declared column is the position in the kept row: the third
        // column gives 2. This holds only because rows are read with every column in declared
        // order.
        valori << riga.at(c - r.tabella->colonne.constData());
        tipi << c->tipo;
    }
    return RigaLetta(std::move(valori), std::move(tipi));
}

// Lists all columns in declared order, the order on which the positions used by `colonneTenute`
// and `precarica` depend.
QStringList colonneSelezione(const DialettoSql &d, const Tabella &t)
{
    QStringList sel;
    for (const Colonna &c : t.colonne)
        sel << d.id(c.nome);
    return sel;
}

// A key's text values folded as the database compares them; nullopt when one is not text.
std::optional<QString> chiavePiegata(const QVariantList &valori)
{
    QString k;
    for (const QVariant &v : valori) {
        if (v.typeId() != QMetaType::QString)
            return std::nullopt;
        k += v.toString().toCaseFolded();
        // The mark after each value keeps the boundaries: without it ("AB", "C") and ("A", "BC")
        // would both fold to "abc".
        k += QChar(1);
    }
    return k;
}

// The answer the kept rows give to a read: nullopt when they cannot answer it (no rows kept for
// the table, a partial key, a key never asked for, a column the table lacks: the read asks the
// database and reports what it must), else the row or, for a key the table lacks, no row.
std::optional<std::optional<RigaLetta>> rigaTenuta(const DatabaseAzienda &db,
                                                   const QString &tabella,
                                                   const QVariantList &chiave,
                                                   const QStringList &colonne)
{
    MemoriaLetture *memoria = MemoriaLetture::di(db, MemoriaLetture::Ambito::Stampe);
    const auto *tenute = memoria ? memoria->trova<std::shared_ptr<RigheTenute>>(chiaveRigheTenute(tabella)) : nullptr;
    // Kept rows are indexed by the whole key, so a search by its leading columns alone goes to the
    // database.
    if (!tenute || chiave.size() != (*tenute)->colonneChiave)
        return std::nullopt;
    const RigheTenute &r = **tenute;
    const auto k = chiavePiegata(chiave);
    if (!k)
        return std::nullopt;
    const auto it = r.righe.constFind(*k);
    if (it == r.righe.constEnd()) {
        // The outer optional is filled and the inner one empty: a definite "no row", which `leggi`
        // passes on without a statement.
        if (r.assenti.contains(*k))
            return std::optional<RigaLetta>();
        return std::nullopt;
    }
    auto riga = colonneTenute(r, *it, colonne);
    if (!riga)
        return std::nullopt;
    return std::optional<RigaLetta>(std::move(*riga));
}

// The same for the first row of a table kept whole.
std::optional<std::optional<RigaLetta>> primoRecordTenuto(const DatabaseAzienda &db,
                                                          const QString &tabella,
                                                          const QStringList &colonne)
{
    MemoriaLetture *memoria = MemoriaLetture::di(db, MemoriaLetture::Ambito::Stampe);
    const auto *tenuto = memoria ? memoria->trova<std::shared_ptr<RigheTenute>>(chiavePrimoRecord(tabella)) : nullptr;
    if (!tenuto)
        return std::nullopt;
    const RigheTenute &r = **tenuto;
    if (r.righe.isEmpty())
        return std::optional<RigaLetta>(); // an empty table
    // At most one row is stored here, under the empty key, so the beginning of the hash is that
    // row.
    auto riga = colonneTenute(r, r.righe.constBegin().value(), colonne);
    if (!riga)
        return std::nullopt;
    return std::optional<RigaLetta>(std::move(*riga));
}

} // namespace

// Finds which keys are still unknown, reads them in blocks and adds the results to what is kept.
// When it cannot work, it returns quietly and later reads simply go to the database.
void RicercaChiave::precarica(DatabaseAzienda &db, const QString &tabella, const QList<QVariantList> &chiavi)
{
    MemoriaLetture *memoria = MemoriaLetture::di(db, MemoriaLetture::Ambito::Stampe);
    const Tabella *t = memoria ? Schema::programma().tabella(tabella) : nullptr;
    const Indice *pk = t ? t->chiavePrimaria() : nullptr;
    if (!pk || pk->colonne.isEmpty())
        return;
    QList<qsizetype> posizioni; // of the key columns among the table's
    for (const QString &nome : pk->colonne) {
        const Colonna *c = t->colonna(nome);
        // Kept rows are found by folded text, so a key with a numeric or date column cannot be
        // served this way.
        if (!c || !c->testuale())
            return;
        posizioni << c - t->colonne.constData();
    }
    const QString chiaveMemoria = chiaveRigheTenute(tabella);
    std::shared_ptr<RigheTenute> tenute;
    // The pointer is shared with the memory, so a further call extends the rows already in use.
    // Blocks added to them stay available even if a later block fails.
    if (const auto *gia = memoria->trova<std::shared_ptr<RigheTenute>>(chiaveMemoria))
        tenute = *gia;
    else {
        tenute = std::make_shared<RigheTenute>();
        tenute->tabella = t;
        tenute->colonneChiave = posizioni.size();
    }
    QList<std::pair<QString, QVariantList>> mancanti;
    QSet<QString> viste;
    for (const QVariantList &c : chiavi) {
        // Left out are keys with the wrong number of values or a value that is not text, repeats
        // within the list, and keys whose answer is already known, be it a row or its absence.
        const auto k = c.size() == posizioni.size() ? chiavePiegata(c) : std::nullopt;
        if (!k || viste.contains(*k) || tenute->righe.contains(*k) || tenute->assenti.contains(*k))
            continue;
        viste.insert(*k);
        mancanti.append({*k, c});
    }
    const DialettoSql &d = db.dialetto();
    const QStringList sel = colonneSelezione(d, *t);
    QString gruppo; // one key's condition
    for (const QString &nome : pk->colonne)
        gruppo += (gruppo.isEmpty() ? QString() : QStringLiteral(" AND ")) + d.id(nome) + QStringLiteral(" = ?");
    // A few hundred values a statement: well inside either engine's limit of bound values.
    const qsizetype blocco = qMax<qsizetype>(1, 500 / posizioni.size());
    // With a one-column key a block is 500 keys, so 1200 of them take three statements of 500, 500
    // and 200; with a two-column key it is 250 keys, again 500 values.
    for (qsizetype i = 0; i < mancanti.size(); i += blocco) {
        const auto parte = mancanti.mid(i, blocco);
        QVariantList valori;
        QSet<QString> chieste;
        for (const auto &[k, c] : parte) {
            chieste.insert(k);
            // An unset text is bound as empty, as `esegui` does, so that both ways of reading look
            // for the same key.
            for (const QVariant &v : c)
                valori << (v.toString().isNull() ? QStringLiteral("") : v.toString());
        }
        // One column gives `IN (?,?,?)`; several give `(A = ? AND B = ?) OR (A = ? AND B = ?)`.
        // Either way the placeholders follow the order in which `valori` was filled, key by key.
        const QString condizione = posizioni.size() == 1
                                       ? d.id(pk->colonne.first()) + QStringLiteral(" IN (")
                                             + QStringList(parte.size(), QStringLiteral("?")).join(QLatin1Char(','))
                                             + QLatin1Char(')')
                                       : QLatin1Char('(')
                                             + QStringList(parte.size(), gruppo).join(QStringLiteral(") OR ("))
                                             + QLatin1Char(')');
        // Taken before the statement so that a failure while fetching, which ends the loop below
        // just like the last row, can be noticed afterwards.
        const quint64 fallite = IstruzioniFallite();
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                          .arg(sel.join(QStringLiteral(", ")), d.id(t->nome), condizione),
                      valori))
            return;
        QHash<QString, QVariantList> lette;
        // A row whose key folds to none asked for (the engine folds some letter otherwise):
        // the keys not found are then left to the database.
        bool spiegate = true;
        while (q.next()) {
            QVariantList riga;
            riga.reserve(sel.size());
            for (int c = 0; c < sel.size(); ++c)
                riga << q.valore(c);
            // The key is rebuilt from the row itself, since the engine may return rows in any
            // order. Converting to text first means `chiavePiegata` always has a result here.
            QVariantList chiave;
            for (const qsizetype p : std::as_const(posizioni))
                chiave << riga.at(p).toString();
            const QString k = *chiavePiegata(chiave);
            spiegate = spiegate && chieste.contains(k);
            lette.insert(k, std::move(riga));
        }
        // Must come before anything is stored: after a broken read, the keys not yet reached would
        // be recorded as absent.
        if (IstruzioniFallite() != fallite)
            return;
        for (auto it = lette.begin(); it != lette.end(); ++it)
            tenute->righe.insert(it.key(), std::move(it.value()));
        // A single row that matches no requested key leaves all the unfound keys of this block
        // unmarked, because one of them may be the key the engine matched.
        if (spiegate)
            for (const QString &k : std::as_const(chieste))
                if (!lette.contains(k))
                    tenute->assenti.insert(k);
    }
    // A newly made set is stored only here, after all blocks have been read; an earlier return
    // discards it.
    memoria->conserva(chiaveMemoria, tenute);
}

// Gives other code the kept answer alone: it runs no statement and leaves the connection's error
// as it was. An empty outer optional means the database must be asked.
std::optional<std::optional<RigaLetta>> RigaTenutaPerLaCorsa(const DatabaseAzienda &db,
                                                             const QString &tabella,
                                                             const QVariantList &chiave,
                                                             const QStringList &colonne)
{
    return rigaTenuta(db, tabella, chiave, colonne);
}

void RicercaChiave::precaricaPrimoRecord(DatabaseAzienda &db, const QString &tabella)
{
    MemoriaLetture *memoria = MemoriaLetture::di(db, MemoriaLetture::Ambito::Stampe);
    const Tabella *t = memoria ? Schema::programma().tabella(tabella) : nullptr;
    // One row is all there is to keep, so a second call does nothing, whereas `precarica` adds to
    // its set.
    if (!t || memoria->trova<std::shared_ptr<RigheTenute>>(chiavePrimoRecord(tabella)))
        return;
    const QStringList sel = colonneSelezione(db.dialetto(), *t);
    const quint64 fallite = IstruzioniFallite();
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT %1 FROM %2 LIMIT 1")
                      .arg(sel.join(QStringLiteral(", ")), db.dialetto().id(t->nome)),
                  {}))
        return;
    auto tenuto = std::make_shared<RigheTenute>();
    tenuto->tabella = t;
    // An empty table inserts nothing, and the empty `righe` is itself the answer that
    // `primoRecordTenuto` gives as "no row".
    if (q.next()) {
        QVariantList riga;
        for (int c = 0; c < sel.size(); ++c)
            riga << q.valore(c);
        tenuto->righe.insert(QString(), riga);
    }
    // Without this check a failed fetch would be kept as an empty table.
    if (IstruzioniFallite() == fallite)
        memoria->conserva(chiavePrimoRecord(tabella), tenuto);
}

std::optional<RigaLetta> RicercaChiave::leggi(DatabaseAzienda &db,
                                              const QString &tabella,
                                              const QVariantList &chiave,
                                              const QStringList &colonne)
{
    // Comes before the look at the kept rows, so that an absence answered from memory is not
    // mistaken for an earlier error.
    db.azzeraErrore();
    if (auto tenuta = rigaTenuta(db, tabella, chiave, colonne))
        return *tenuta;
    // The cache key in one allocation: every lookup builds it.
    qsizetype lunghezza = tabella.size() + 2;
    for (const auto &c : colonne)
        lunghezza += c.size() + 1;
    QString k;
    k.reserve(lunghezza);
    k += tabella;
    k += QChar(1);
    // The number of key values belongs to the cache text because the WHERE changes with it: two
    // values add the character "2". The values themselves are bound and stay out of it.
    k += QChar(char16_t(0x30 + chiave.size()));
    for (const auto &c : colonne) {
        k += QChar(1);
        k += c;
    }
    auto ist = istruzione(db, k, [&](QList<TipoColonna> *tipi, bool *noti) -> QString {
        const Tabella *t = Schema::programma().tabella(tabella);
        const Indice *pk = t ? t->chiavePrimaria() : nullptr;
        // Fewer values than key columns are accepted and matched to the leading ones; more, or
        // none, are reported as an error.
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
        // A partial key may match many rows; LIMIT 1 takes whichever the engine returns first, as
        // no order is asked for.
        return QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
            .arg(sel, d.id(t->nome), condizioni.join(QStringLiteral(" AND ")));
    });
    if (!ist)
        return std::nullopt;
    return esegui(db, *ist, chiave);
}

// False covers both an absent row and a failed read; the connection's error tells which.
bool RicercaChiave::esiste(DatabaseAzienda &db, const QString &tabella, const QVariantList &chiave)
{
    return leggi(db, tabella, chiave, {}).has_value();
}

std::optional<RigaLetta> RicercaChiave::primoRecord(DatabaseAzienda &db,
                                                    const QString &tabella,
                                                    const QStringList &colonne)
{
    db.azzeraErrore();
    if (auto tenuto = primoRecordTenuto(db, tabella, colonne))
        return *tenuto;
    QString k = tabella;
    // This mark differs from the one `leggi` puts after the table name, so the two kinds of
    // statement never share a cache entry.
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

// The SQL text is the cache key, so variable parts belong in `valori`: written into the text, each
// different value would leave one more prepared statement behind. Kept rows are not consulted.
std::optional<RigaLetta> RicercaChiave::interroga(DatabaseAzienda &db,
                                                  const QString &sql,
                                                  const QVariantList &valori,
                                                  const QString &tabellaTipi)
{
    db.azzeraErrore();
    // The builder leaves the types unset, which sends the first row through the type search in
    // `esegui`.
    auto ist = istruzione(db, sql, [&](QList<TipoColonna> *, bool *) { return sql; });
    if (!ist)
        return std::nullopt;
    ist->tabellaTipi = tabellaTipi;
    return esegui(db, *ist, valori);
}

int RicercaChiave::istruzioniInCache(DatabaseAzienda &db)
{
    // Uses `risorsa` and not `risorsaOCrea`, so that counting does not itself create a cache.
    auto *c = static_cast<CacheIstruzioni *>(db.risorsa(NomeRisorsa));
    return c ? int(c->voci.size()) : 0;
}
