/*
 * Sets SQLite's limit of helper threads for as long as the object lives and restores the earlier
 * value in the destructor. m_prima receives that value only after a successful change; while it is
 * negative the destructor does nothing.
 */
#include "core/db/OrdinamentoParallelo.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/IstruzioneNativa.h"

#include <QThread>

OrdinamentoParallelo::OrdinamentoParallelo(DatabaseAzienda &db)
    : m_db(db)
{
    if (!IstruzioneNativa::disponibile(db))
        return;
    // Past four threads the merge gains little and takes the cores from everything else.
    const int thread = ThreadImposti >= 0 ? ThreadImposti : qBound(0, QThread::idealThreadCount() - 1, 4);
    IstruzioneNativa q(db, QStringLiteral("PRAGMA threads"));
    if (!q.passo())
        return;
    const int prima = int(q.intero(0));
    q.reset();
    if (prima == thread)
        return;
    IstruzioneNativa imposta(db, QStringLiteral("PRAGMA threads = %1").arg(thread));
    if (imposta.passo() || !imposta.fallita())
        m_prima = prima;
}

OrdinamentoParallelo::~OrdinamentoParallelo()
{
    if (m_prima < 0)
        return;
    IstruzioneNativa q(m_db, QStringLiteral("PRAGMA threads = %1").arg(m_prima));
    (void) q.passo();
}
