/*
 * Installs itself as the Avvisi in use for as long as it lives, and records what the program says.
 */
#include "support/AvvisiScriptati.h"

AvvisiScriptati::AvvisiScriptati()
{
    installaAvvisi(this);
}

AvvisiScriptati::~AvvisiScriptati()
{
    installaAvvisi(nullptr);
}

void AvvisiScriptati::messaggio(const QString &testo, const QString &titolo, Icona icona)
{
    voci.append({testo, titolo, icona, false});
}

Avvisi::Risposta AvvisiScriptati::domanda(
    const QString &testo, const QString &titolo, Pulsanti, Icona icona, Risposta predefinita)
{
    voci.append({testo, titolo, icona, true});
    // With one "Si" queued, the first question gets it and the second gets its default.
    return m_risposte.isEmpty() ? predefinita : m_risposte.takeFirst();
}

QStringList AvvisiScriptati::testi() const
{
    QStringList l;
    for (const auto &v : voci)
        l << v.testo;
    return l;
}

bool AvvisiScriptati::contiene(const QString &testo) const
{
    // Compares whole texts; a fragment does not match.
    return testi().contains(testo);
}

void AvvisiScriptati::azzera()
{
    voci.clear();
    beep_ = 0;
    m_risposte.clear();
}
