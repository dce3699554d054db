/*
 * Keeps the innermost open memory of each database in one map; an object saves the one it
 * displaces and puts it back when destroyed, so nested ones must go in reverse order.
 */
#include "core/db/MemoriaLetture.h"

namespace {

QHash<const DatabaseAzienda *, MemoriaLetture *> &aperte()
{
    static QHash<const DatabaseAzienda *, MemoriaLetture *> m;
    return m;
}

} // namespace

MemoriaLetture::MemoriaLetture(const DatabaseAzienda &db, Ambito ambito)
    : m_db(db)
    , m_ambito(ambito)
    , m_precedente(aperte().value(&db))
{
    aperte().insert(&db, this);
}

MemoriaLetture::~MemoriaLetture()
{
    if (m_precedente)
        aperte().insert(&m_db, m_precedente);
    else
        aperte().remove(&m_db);
}

MemoriaLetture *MemoriaLetture::di(const DatabaseAzienda &db, Ambito ambito)
{
    const auto &m = aperte();
    if (m.isEmpty())
        return nullptr;
    MemoriaLetture *aperta = m.value(&db);
    // An open Stampe memory hides an outer Tutte one from other reads: m_precedente is not
    // searched.
    return aperta && (aperta->m_ambito == Ambito::Tutte || aperta->m_ambito == ambito) ? aperta : nullptr;
}
