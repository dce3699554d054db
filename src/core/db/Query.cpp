#include "core/db/Query.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/IstruzioneNativa.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/TestoConNul.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>

// A prepared statement kept with its connection, lent to one Query at a time.
struct IstruzioneConservata
{
    std::optional<QSqlQuery> q; // empty while lent: the borrower holds it
    bool prestata = false;
    // What the earlier users bound: emptied before the next one binds, as a fresh statement is.
    QStringList nomi;
    int posizioni = 0;
    QHash<QString, int> colonne; // the result's column positions, the same for every run
};

namespace {

quint64 &fallite()
{
    static quint64 n = 0;
    return n;
}

const QString NomeCache = QStringLiteral("core/istruzioni");
// Texts built with values in them would otherwise grow the cache without end.
constexpr qsizetype MassimoConservate = 500;

class CacheIstruzioni final : public RisorsaConnessione
{
public:
    QHash<QString, std::shared_ptr<IstruzioneConservata>> voci;
};

CacheIstruzioni &cacheDi(DatabaseAzienda &db)
{
    return db.risorsaOCrea<CacheIstruzioni>(NomeCache);
}

enum class Genere { LetturaScrittura, Transazione, Altro };

Genere genere(const QString &sql)
{
    qsizetype i = 0;
    while (i < sql.size() && (sql.at(i).isSpace() || sql.at(i) == QLatin1Char('(')))
        ++i;
    qsizetype f = i;
    while (f < sql.size() && sql.at(f).isLetter())
        ++f;
    const QString parola = sql.mid(i, f - i).toUpper();
    static const QStringList lettureScritture{QStringLiteral("SELECT"),
                                              QStringLiteral("INSERT"),
                                              QStringLiteral("UPDATE"),
                                              QStringLiteral("DELETE"),
                                              QStringLiteral("WITH"),
                                              QStringLiteral("VALUES")};
    static const QStringList transazioni{QStringLiteral("BEGIN"),
                                         QStringLiteral("COMMIT"),
                                         QStringLiteral("END"),
                                         QStringLiteral("ROLLBACK"),
                                         QStringLiteral("SAVEPOINT"),
                                         QStringLiteral("RELEASE"),
                                         QStringLiteral("START")};
    if (lettureScritture.contains(parola))
        return Genere::LetturaScrittura;
    if (transazioni.contains(parola))
        return Genere::Transazione;
    return Genere::Altro;
}

} // namespace

void DimenticaIstruzioniConservate(DatabaseAzienda &db)
{
    // The statements lent out stay with their users and are dropped when these are done.
    if (db.risorsa(NomeCache))
        db.impostaRisorsa(NomeCache, nullptr);
    DimenticaIstruzioniNative(db);
    DimenticaIstruzioniInFila(db);
}

Query::Query(DatabaseAzienda &db)
    : m_db(db)
    , m_q(nuovaIstruzione())
{}

Query::Query(DatabaseAzienda &db, const QString &sql)
    : Query(db)
{
    (void) prepara(sql);
}

Query::~Query()
{
    rilascia();
}

QSqlQuery Query::nuovaIstruzione() const
{
    QSqlQuery q(m_db.connessione());
    // On PostgreSQL a result read row by row is dropped by the next statement on the connection
    // (every loop that queries while it reads would lose its rows): there the driver takes the
    // whole result at once. Large reads go through the native reader.
    if (m_db.motore() == MotoreDb::Postgres) {
        q.setForwardOnly(false);
        // Sums and other numeric results come back as exact text, not as doubles.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    } else {
        q.setForwardOnly(true);
    }
    return q;
}

void Query::rilascia()
{
    if (!m_prestata)
        return;
    // Reset, not finalised: no read stays open on the connection.
    m_q.finish();
    m_prestata->q.emplace(std::move(m_q));
    m_prestata->colonne = std::move(m_colonne);
    m_colonne.clear();
    m_prestata->prestata = false;
    m_prestata.reset();
}

bool Query::prepara(const QString &sql)
{
    return prepara(sql, true);
}

bool Query::prepara(const QString &sql, bool azzeraPosizioni)
{
    rilascia();
    m_nul = false;
    m_segnapostoNul = -1;
    m_sql = sql;
    m_colonne.clear();
    m_posizione = 0;
    const Genere g = genere(sql);
    if (g == Genere::Altro)
        DimenticaIstruzioniConservate(m_db);
    CacheIstruzioni *cache = g == Genere::LetturaScrittura && m_db.aperto() ? &cacheDi(m_db) : nullptr;
    if (cache) {
        const auto it = cache->voci.constFind(sql);
        if (it != cache->voci.constEnd() && !(*it)->prestata) {
            m_prestata = *it;
            m_prestata->prestata = true;
            m_q = std::move(*m_prestata->q);
            m_prestata->q.reset();
            m_colonne = std::move(m_prestata->colonne);
            m_prestata->colonne.clear();
            const QVariant nullo = m_db.dialetto().valorePerDb(QVariant());
            for (const QString &n : std::as_const(m_prestata->nomi))
                m_q.bindValue(n, nullo);
            if (azzeraPosizioni)
                for (int i = 0; i < m_prestata->posizioni; ++i)
                    m_q.bindValue(i, nullo);
            m_preparata = true;
            return true;
        }
    }
    m_q = nuovaIstruzione();
    m_preparata = m_q.prepare(m_db.dialetto().sql(sql));
    if (!m_preparata) {
        ++fallite();
        m_db.registraErrore(m_q.lastError(), sql);
        return false;
    }
    if (cache && !cache->voci.contains(sql)) {
        if (cache->voci.size() >= MassimoConservate) {
            for (auto it = cache->voci.begin(); it != cache->voci.end();)
                it = (*it)->prestata ? std::next(it) : cache->voci.erase(it);
        }
        auto voce = std::make_shared<IstruzioneConservata>();
        voce->prestata = true;
        cache->voci.insert(sql, voce);
        m_prestata = std::move(voce);
    }
    return true;
}

namespace {

GuastoDiProva &guastoDiProva()
{
    static GuastoDiProva g;
    return g;
}

// Parallel reads run statements on threads of their own.
std::atomic<quint64> &eseguite()
{
    static std::atomic<quint64> n{0};
    return n;
}

bool guasto(DatabaseAzienda &db, const QString &sql)
{
    if (!guastoDiProva() || !guastoDiProva()(sql))
        return false;
    ++fallite();
    db.impostaErrore({ErroreDb::ConnessioneInterrotta, QStringLiteral("Guasto di prova: ") + sql});
    return true;
}

} // namespace

quint64 IstruzioniEseguite()
{
    return eseguite().load(std::memory_order_relaxed);
}

void ContaIstruzione()
{
    AttendiCopiaInSospeso();
    eseguite().fetch_add(1, std::memory_order_relaxed);
}

quint64 IstruzioniFallite()
{
    return fallite();
}

void ImpostaGuastoDiProva(GuastoDiProva g)
{
    guastoDiProva() = std::move(g);
}

bool GuastoDiProvaNativo(DatabaseAzienda &db, const QString &sql)
{
    return guasto(db, sql);
}

namespace {

// PostgreSQL cannot store a NUL character in text and SQLite can: refused on both alike.
bool contieneNul(const QVariant &v)
{
    return v.typeId() == QMetaType::QString && v.toString().contains(QChar(0));
}

} // namespace

Query &Query::bind(const QString &segnaposto, const QVariant &v)
{
    if (!m_nul && contieneNul(v)) {
        m_nul = true;
        m_segnapostoNul = -1;
    }
    m_q.bindValue(segnaposto, m_db.dialetto().valorePerDb(v));
    if (m_prestata && !m_prestata->nomi.contains(segnaposto))
        m_prestata->nomi.append(segnaposto);
    return *this;
}

Query &Query::aggiungi(const QVariant &v)
{
    if (!m_nul && contieneNul(v)) {
        m_nul = true;
        m_segnapostoNul = m_posizione;
    }
    // By position counted here: a statement lent again may carry Qt's count of an earlier user.
    m_q.bindValue(m_posizione++, m_db.dialetto().valorePerDb(v));
    if (m_prestata)
        m_prestata->posizioni = std::max(m_prestata->posizioni, m_posizione);
    return *this;
}

bool Query::esegui()
{
    if (!m_preparata)
        return false;
    // The next run binds its "?" from the first again, whatever becomes of this one.
    m_posizione = 0;
    if (m_nul) {
        ++fallite();
        m_nul = false;
        m_q.finish();
        m_db.impostaErrore(ErroreTestoConNul(m_sql, std::exchange(m_segnapostoNul, -1)));
        return false;
    }
    ContaIstruzione();
    if (guasto(m_db, m_q.lastQuery())) {
        m_q.finish();
        return false;
    }
    if (!m_q.exec()) {
        ++fallite();
        m_db.registraErrore(m_q.lastError(), m_q.lastQuery());
        return false;
    }
    return true;
}

bool Query::esegui(const QString &sql, const QVariantList &valori)
{
    if (valori.isEmpty()) {
        // Nothing to bind: run the text as it is (PostgreSQL cannot prepare DDL).
        if (m_prestata) {
            rilascia();
            m_q = nuovaIstruzione();
        }
        if (genere(sql) == Genere::Altro)
            DimenticaIstruzioniConservate(m_db);
        m_preparata = false;
        m_colonne.clear();
        ContaIstruzione();
        if (guasto(m_db, sql))
            return false;
        if (!m_q.exec(m_db.dialetto().sql(sql))) {
            ++fallite();
            m_db.registraErrore(m_q.lastError(), sql);
            return false;
        }
        return true;
    }
    // Every "?" is bound here: only those an earlier user bound beyond these go back to Null (Qt
    // names each positional value it binds, a fifth of a small statement's run).
    if (!prepara(sql, false))
        return false;
    for (const auto &v : valori)
        aggiungi(v);
    if (m_prestata) {
        const QVariant nullo = m_db.dialetto().valorePerDb(QVariant());
        for (int i = int(valori.size()); i < m_prestata->posizioni; ++i)
            m_q.bindValue(i, nullo);
    }
    return esegui();
}

bool Query::primo()
{
    return m_q.next();
}

QVariant Query::valore(const QString &colonna) const
{
    if (m_colonne.isEmpty()) {
        const QSqlRecord r = m_q.record();
        // Downwards, so that of two equal names the first stays, as indexOf finds it.
        for (int c = r.count() - 1; c >= 0; --c)
            m_colonne.insert(r.fieldName(c).toCaseFolded(), c);
    }
    const QString chiave = colonna.toCaseFolded();
    const auto trovata = m_colonne.constFind(chiave);
    int i = 0;
    if (trovata != m_colonne.constEnd()) {
        i = *trovata;
    } else {
        i = int(m_q.record().indexOf(colonna));
        // Kept only beside a result's columns: the positions are read again with the next one.
        if (!m_colonne.isEmpty())
            m_colonne.insert(chiave, i);
    }
    if (i < 0) {
        qWarning().noquote() << "database: no column" << colonna << "in" << m_q.lastQuery();
        return {};
    }
    return m_q.value(i);
}

QString Query::testo(const QString &colonna) const
{
    const QVariant v = valore(colonna);
    return v.isNull() ? QString() : v.toString();
}

qint64 Query::intero(const QString &colonna) const
{
    const QVariant v = valore(colonna);
    return v.isNull() ? 0 : v.toLongLong();
}

double Query::numero(const QString &colonna) const
{
    const QVariant v = valore(colonna);
    return v.isNull() ? 0.0 : v.toDouble();
}

bool Query::flag(const QString &colonna) const
{
    const QVariant v = valore(colonna);
    return !v.isNull() && v.toLongLong() != 0;
}

Valuta Query::valuta(const QString &colonna) const
{
    return Valuta::daDb(valore(colonna));
}

QDateTime Query::data(const QString &colonna) const
{
    return DialettoSql::dataDaDb(valore(colonna));
}
