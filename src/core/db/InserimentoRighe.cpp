#include "core/db/InserimentoRighe.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"

#include <algorithm>

namespace {

// Well under both engines' limits on bound values in one statement (SQLite 32766, PostgreSQL
// 65535), and short enough that a block's text stays small.
constexpr int ValoriPerBlocco = 4000;
constexpr int MassimoRighe = 1000;

} // namespace

InserimentoRighe::InserimentoRighe(DatabaseAzienda &db, const QString &tabella, const QStringList &colonne)
    : m_db(db)
    , m_tabella(tabella)
    , m_colonne(colonne)
    , m_righePerBlocco(std::clamp(ValoriPerBlocco / std::max<int>(1, int(colonne.size())), 1, MassimoRighe))
{
    m_valori.reserve(m_righePerBlocco * colonne.size());
}

InserimentoRighe::~InserimentoRighe() = default;

QString InserimentoRighe::istruzione(int righe) const
{
    QStringList nomi;
    for (const auto &c : m_colonne)
        nomi << m_db.dialetto().id(c);
    const QString riga = QLatin1Char('(') + QStringList(m_colonne.size(), QStringLiteral("?")).join(QLatin1Char(','))
                         + QLatin1Char(')');
    return QStringLiteral("INSERT INTO %1 (%2) VALUES ")
               .arg(m_db.dialetto().id(m_tabella), nomi.join(QStringLiteral(", ")))
           + QStringList(righe, riga).join(QLatin1Char(','));
}

bool InserimentoRighe::aggiungi(const QVariantList &riga)
{
    if (riga.size() != m_colonne.size()) {
        m_db.impostaErrore(
            {ErroreDb::ValoreNonValido,
             QStringLiteral("%1: %2 valori per %3 colonne").arg(m_tabella).arg(riga.size()).arg(m_colonne.size())});
        return false;
    }
    m_valori += riga;
    return m_valori.size() < m_righePerBlocco * m_colonne.size() || scrivi();
}

bool InserimentoRighe::concludi()
{
    return m_valori.isEmpty() || scrivi();
}

bool InserimentoRighe::scrivi()
{
    const int righe = int(m_valori.size() / std::max<qsizetype>(1, m_colonne.size()));
    std::unique_ptr<Query> resto;
    Query *q = nullptr;
    if (righe == m_righePerBlocco) {
        if (!m_blocco) {
            m_blocco = std::make_unique<Query>(m_db);
            if (!m_blocco->prepara(istruzione(righe))) {
                m_blocco.reset();
                return false;
            }
        }
        q = m_blocco.get();
    } else {
        resto = std::make_unique<Query>(m_db);
        if (!resto->prepara(istruzione(righe)))
            return false;
        q = resto.get();
    }
    for (const auto &v : std::as_const(m_valori))
        q->aggiungi(v);
    m_valori.clear();
    return q->esegui();
}
