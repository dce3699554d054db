/*
 * Reads and overwrites the notes of one customer or supplier, found by its code in the table the
 * caller names. Both operations check that name with archivioAmmesso first, while the code and the
 * text are bound as values.
 */
#include "masterdata/NoteControparte.h"

#include "core/Avvisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"

// The match is exact, including upper and lower case.
bool NoteControparte::archivioAmmesso(const QString &nomeArchivio)
{
    return nomeArchivio == QLatin1String("Anagrafica Clienti") || nomeArchivio == QLatin1String("Anagrafica Fornitori");
}

std::optional<QString> NoteControparte::carica(const QString &nomeArchivio, const QString &controparte)
{
    // The table's name goes into the statement: only the two tables of parties are accepted.
    if (!archivioAmmesso(nomeArchivio))
        return std::nullopt;
    Query qy(m_db);
    if (!qy.esegui(QStringLiteral("SELECT \"NOTE\" FROM \"%1\" WHERE \"Codice Cliente\" = ?").arg(nomeArchivio),
                   {controparte.trimmed()})
        || !qy.next())
        return std::nullopt;
    return qy.valore(0).toString();
}

bool NoteControparte::salva(const QString &nomeArchivio, const QString &controparte, const QString &testo)
{
    // A refused table returns false without a message, unlike a database error.
    if (!archivioAmmesso(nomeArchivio))
        return false;
    TransazioneAzienda tr(m_db);
    Query qy(m_db);
    const bool ok
        = qy.esegui(QStringLiteral("UPDATE \"%1\" SET \"NOTE\" = ? WHERE \"Codice Cliente\" = ?").arg(nomeArchivio),
                    {testo, controparte.trimmed()});
    if (!ok || !tr.commit()) {
        erroreNonGestito(m_db.ultimoErrore(), QStringLiteral("Note controparte"));
        return false;
    }
    // No row touched means that no party has this code; the commit has then changed nothing.
    return qy.righeInteressate() > 0;
}
