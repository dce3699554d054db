#include "core/db/MemoriaLetture.h"

namespace {

QHash<const DatabaseAzienda *, MemoriaLetture *> &aperte()
{
    static QHash<const DatabaseAzienda *, MemoriaLetture *> m;
    return m;
}

} // namespace

MemoriaLetture::MemoriaLetture(const DatabaseAzienda &db)
    : m_db(db)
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

MemoriaLetture *MemoriaLetture::di(const DatabaseAzienda &db)
{
    const auto &m = aperte();
    if (m.isEmpty())
        return nullptr;
    return m.value(&db);
}
