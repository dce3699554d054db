/*
 * Swaps two planner settings in one SELECT and keeps the earlier values in m_prima until
 * ripristina() binds them back. A filled m_prima is the mark that something is still to be
 * restored, so the destructor does nothing after an explicit call.
 */
#include "core/db/PianoPostgres.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/IstruzionePostgres.h"

#include <QDebug>

namespace {

const QString Memoria = QStringLiteral("64MB"); // work_mem, when the session's is less

} // namespace

PianoPostgres::PianoPostgres(DatabaseAzienda &db)
    : m_db(db)
{
    // Leaves m_riuscito true and m_prima empty: success, with nothing to restore.
    if (!IstruzionePostgres::disponibile(db))
        return;
    // A setting local to no transaction would hold for this statement alone.
    m_locale = db.livelloTransazione() > 0;
    // work_mem is only raised: a session's 4MB becomes 64MB, 256MB stays.
    IstruzionePostgres q(db,
                         QStringLiteral("SELECT current_setting('enable_nestloop'), current_setting('work_mem'), "
                                        "set_config('enable_nestloop', 'off', ?), set_config('work_mem', CASE WHEN "
                                        "pg_size_bytes(current_setting('work_mem')) < pg_size_bytes(?) THEN ? ELSE "
                                        "current_setting('work_mem') END, ?)"));
    const QString locale = m_locale ? QStringLiteral("true") : QStringLiteral("false");
    q.bindTesto(0, locale);
    q.bindTesto(1, Memoria);
    q.bindTesto(2, Memoria);
    q.bindTesto(3, locale);
    if (!q.passo()) {
        m_riuscito = false;
        return;
    }
    m_prima = {q.testo(0), q.testo(1)};
    // Reads to the end before asking fallita(); m_prima is already filled, so even a failure here
    // still gets a restore.
    while (q.passo()) {
    }
    m_riuscito = !q.fallita();
}

QStringList PianoPostgres::impostazioni()
{
    return {QStringLiteral("enable_nestloop"), QStringLiteral("off"), QStringLiteral("work_mem"), Memoria};
}

PianoPostgres::~PianoPostgres()
{
    if (!ripristina())
        qWarning().noquote() << "planner settings not put back:" << m_db.ultimoErrore().descrizione;
}

bool PianoPostgres::ripristina()
{
    if (m_prima.isEmpty())
        return true;
    IstruzionePostgres q(m_db,
                         QStringLiteral("SELECT set_config('enable_nestloop', ?, ?), set_config('work_mem', ?, ?)"));
    const QString locale = m_locale ? QStringLiteral("true") : QStringLiteral("false");
    q.bindTesto(0, m_prima.at(0));
    q.bindTesto(1, locale);
    q.bindTesto(2, m_prima.at(1));
    q.bindTesto(3, locale);
    // Emptied before the run, so a failed restore is not tried again by the destructor.
    m_prima.clear();
    return q.esegui();
}
