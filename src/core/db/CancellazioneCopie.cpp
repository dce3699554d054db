/*
 * Switches SQLite's secure_delete to FAST for the life of an object, which the database must
 * outlive.
 */
#include "core/db/CancellazioneCopie.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/IstruzioneNativa.h"

CancellazioneCopie::CancellazioneCopie(DatabaseAzienda &db)
    : m_db(db)
{
    if (!IstruzioneNativa::disponibile(db))
        return;
    IstruzioneNativa q(db, QStringLiteral("PRAGMA secure_delete"));
    if (!q.passo())
        return;
    const int prima = int(q.intero(0));
    q.reset();
    IstruzioneNativa fast(db, QStringLiteral("PRAGMA secure_delete = FAST"));
    // m_prima is set only once the change has gone through; until then the destructor has nothing
    // to do.
    if (fast.passo() || !fast.fallita())
        m_prima = prima;
}

CancellazioneCopie::~CancellazioneCopie()
{
    if (m_prima < 0)
        return;
    IstruzioneNativa q(m_db, QStringLiteral("PRAGMA secure_delete = %1").arg(m_prima));
    (void) q.passo();
}
