/*
 * Folds nested guards into one transaction: the one built at level zero begins and ends it, while
 * an inner one can only mark it for rollback.
 */
#include "core/db/TransazioneAzienda.h"

#include "core/db/DatabaseAzienda.h"

TransazioneAzienda::TransazioneAzienda(DatabaseAzienda &db)
    : m_db(db)
{
    if (db.livelloTransazione() > 0) {
        m_valida = true; // joins the caller's
        return;
    }
    m_proprietaria = true;
    m_valida = db.iniziaTransazione();
}

TransazioneAzienda::~TransazioneAzienda()
{
    if (m_chiusa || !m_valida)
        return;
    if (m_proprietaria)
        m_db.annullaTransazione();
    else
        m_db.segnaSoloAnnullamento();
}

bool TransazioneAzienda::commit()
{
    if (!m_valida || m_chiusa)
        return false;
    m_chiusa = true;
    // Nothing is confirmed yet: the outermost guard decides.
    if (!m_proprietaria)
        return true;
    return m_db.confermaTransazione();
}
