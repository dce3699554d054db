/*
 * Gathers rows in one flat list of values and turns each full block into a single multi-row INSERT
 * with bound placeholders. aggiungi() writes as soon as a block is full, and concludi() must
 * follow the last row, since the destructor writes nothing. Both go through scrivi(), which either
 * queues the block on the fila or runs it at once.
 */
#include "core/db/InserimentoRighe.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/IstruzionePostgres.h"

#include <algorithm>

namespace {

// Well under both engines' limits on bound values in one statement (SQLite 32766, PostgreSQL
// 65535), and short enough that a block's text stays small.
constexpr int ValoriPerBlocco = 4000;
constexpr int MassimoRighe = 1000;

} // namespace

int RighePerBlocco(qsizetype colonne, int valoriPerBlocco, int massimoRighe)
{
    // With 4000 values, 30 columns give 133 rows; 3 columns give 1333, cut to 1000; 5000 columns
    // give 0, raised to 1.
    return std::clamp(valoriPerBlocco / std::max<int>(1, int(colonne)), 1, massimoRighe);
}

QString TestoInserimentoRighe(const QString &tabella, const QStringList &colonne, int righe)
{
    QStringList nomi;
    for (const auto &c : colonne)
        nomi << DialettoSql::id(c);
    // Two columns give "(?,?)", repeated once per row, so the placeholders run in the order of
    // m_valori.
    const QString riga = QLatin1Char('(') + QStringList(colonne.size(), QStringLiteral("?")).join(QLatin1Char(','))
                         + QLatin1Char(')');
    return QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(DialettoSql::id(tabella), nomi.join(QStringLiteral(", ")))
           + QStringList(righe, riga).join(QLatin1Char(','));
}

InserimentoRighe::InserimentoRighe(DatabaseAzienda &db,
                                   const QString &tabella,
                                   const QStringList &colonne,
                                   FilaPostgres *fila)
    : m_db(db)
    , m_tabella(tabella)
    , m_colonne(colonne)
    , m_righePerBlocco(RighePerBlocco(colonne.size(), ValoriPerBlocco, MassimoRighe))
    , m_fila(fila)
{
    m_valori.reserve(m_righePerBlocco * colonne.size());
}

InserimentoRighe::~InserimentoRighe() = default;

bool InserimentoRighe::aggiungi(const QVariantList &riga)
{
    // A row of the wrong length would shift the values of the rows after it, so it is refused
    // before anything is stored.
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
    if (m_fila) {
        // An insert of values: kept prepared, one text a row count.
        m_fila->aggiungi(TestoInserimentoRighe(m_tabella, m_colonne, righe), m_valori, true);
        m_valori.clear();
        return true;
    }
    std::unique_ptr<Query> resto;
    Query *q = nullptr;
    // Only a full block's text repeats, so only that statement is kept; a shorter last block gets
    // one for this call.
    if (righe == m_righePerBlocco) {
        if (!m_blocco) {
            m_blocco = std::make_unique<Query>(m_db);
            if (!m_blocco->prepara(TestoInserimentoRighe(m_tabella, m_colonne, righe))) {
                m_blocco.reset();
                return false;
            }
        }
        q = m_blocco.get();
    } else {
        resto = std::make_unique<Query>(m_db);
        if (!resto->prepara(TestoInserimentoRighe(m_tabella, m_colonne, righe)))
            return false;
        q = resto.get();
    }
    for (const auto &v : std::as_const(m_valori))
        q->aggiungi(v);
    // Emptied before the run: a block that fails is not written again by a later call.
    m_valori.clear();
    return q->esegui();
}
