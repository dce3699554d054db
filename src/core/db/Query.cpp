#include "core/db/Query.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/ControlloIstruzioni.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {

quint64 &fallite()
{
    static quint64 n = 0;
    return n;
}

} // namespace

Query::Query(DatabaseAzienda &db)
    : m_db(db)
    , m_q(db.connessione())
{
    m_q.setForwardOnly(true);
    // Sums and other numeric results come back as exact text, not as doubles.
    if (db.motore() == MotoreDb::Postgres)
        m_q.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

Query::Query(DatabaseAzienda &db, const QString &sql)
    : Query(db)
{
    (void) prepara(sql);
}

bool Query::prepara(const QString &sql)
{
    m_nul = false;
    m_colonne.clear();
    m_preparata = m_q.prepare(m_db.dialetto().sql(sql));
    if (!m_preparata) {
        ++fallite();
        m_db.registraErrore(m_q.lastError(), sql);
    }
    return m_preparata;
}

namespace {

GuastoDiProva &guastoDiProva()
{
    static GuastoDiProva g;
    return g;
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

quint64 IstruzioniFallite()
{
    return fallite();
}

void ImpostaGuastoDiProva(GuastoDiProva g)
{
    guastoDiProva() = std::move(g);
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
    m_nul = m_nul || contieneNul(v);
    m_q.bindValue(segnaposto, m_db.dialetto().valorePerDb(v));
    return *this;
}

Query &Query::aggiungi(const QVariant &v)
{
    m_nul = m_nul || contieneNul(v);
    m_q.addBindValue(m_db.dialetto().valorePerDb(v));
    return *this;
}

bool Query::esegui()
{
    if (!m_preparata)
        return false;
    if (m_nul) {
        ++fallite();
        m_nul = false;
        m_q.finish();
        m_db.impostaErrore({ErroreDb::ValoreNonValido,
                            QStringLiteral("Il testo contiene un carattere non ammesso (NUL): il dato non è stato "
                                           "salvato.")});
        return false;
    }
    if (guasto(m_db, m_q.lastQuery())) {
        m_q.finish();
        return false;
    }
    m_colonne.clear();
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
        m_preparata = false;
        m_colonne.clear();
        if (guasto(m_db, sql))
            return false;
        if (!m_q.exec(m_db.dialetto().sql(sql))) {
            ++fallite();
            m_db.registraErrore(m_q.lastError(), sql);
            return false;
        }
        return true;
    }
    if (!prepara(sql))
        return false;
    for (const auto &v : valori)
        aggiungi(v);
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
    auto trovata = m_colonne.constFind(chiave);
    if (trovata == m_colonne.constEnd())
        trovata = m_colonne.insert(chiave, m_q.record().indexOf(colonna));
    const int i = *trovata;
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
