/*
 * Walks a type's table in order of series and then number, fetching one row per step.
 * EstremoDocumenti gives an entry point and DocumentoAccanto a step from a known key, after asking
 * DocumentoMemorizzato whether that key is still there. The output key is written only when the
 * result is Trovato, so the caller's key survives an error or the end of the list.
 */
#include "documents/NavigazioneDocumenti.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "documents/NumerazioneDocumenti.h"
#include "documents/TipiDocumento.h"
#include "rules/NumerazioneMovimenti.h"

namespace {

ChiaveDocumento chiaveLetta(const Query &q)
{
    return {qint64(q.numero(QStringLiteral("Numero"))), q.valore(QStringLiteral("Serie")).toString().trimmed()};
}

} // namespace

EsitoScorrimento EstremoDocumenti(DatabaseAzienda &db, const TipoDocumento &tipo, bool ultimo, ChiaveDocumento &chiave)
{
    const QString verso = ultimo ? QStringLiteral(" DESC") : QString();
    Query q(db);
    // The direction goes on both sort columns: with DESC on the series alone, the result would be
    // the lowest number of the last series instead of its highest.
    if (!q.esegui(QStringLiteral("SELECT \"Numero\", \"Serie\" FROM \"%1\" ORDER BY \"Serie\"%2, \"Numero\"%2 LIMIT 1")
                      .arg(tipo.tabella, verso),
                  {}))
        return EsitoScorrimento::Errore;
    if (!q.next())
        return EsitoScorrimento::Nessuno;
    chiave = chiaveLetta(q);
    return EsitoScorrimento::Trovato;
}

std::optional<bool> DocumentoMemorizzato(DatabaseAzienda &db, const TipoDocumento &tipo, const ChiaveDocumento &k)
{
    const QString s = SerieDocumento(k.serie);
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"Numero\" = ? AND %2")
                      .arg(tipo.tabella, CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                  {double(k.numero), s}))
        return std::nullopt;
    return q.next();
}

EsitoScorrimento DocumentoAccanto(
    DatabaseAzienda &db, const TipoDocumento &tipo, const ChiaveDocumento &da, bool indietro, ChiaveDocumento &chiave)
{
    const auto presente = DocumentoMemorizzato(db, tipo, da);
    if (!presente)
        return EsitoScorrimento::Errore;
    if (!*presente)
        return EsitoScorrimento::Nessuno;
    // Series are stored trimmed, never Null: the empty series sorts first.
    const QString s = SerieDocumento(da.serie);
    const QString confronto = indietro ? QStringLiteral("<") : QStringLiteral(">");
    const QString verso = indietro ? QStringLiteral(" DESC") : QString();
    Query q(db);
    // Going forward from number 7 of series A, both A/8 and B/1 qualify, since a later series
    // passes whatever its number; the sort then puts the rest of series A first.
    if (!q.esegui(QStringLiteral("SELECT \"Numero\", \"Serie\" FROM \"%1\" WHERE \"Serie\" %2 ? OR (\"Serie\" = ? AND "
                                 "\"Numero\" %2 ?) ORDER BY \"Serie\"%3, \"Numero\"%3 LIMIT 1")
                      .arg(tipo.tabella, confronto, verso),
                  {s, s, double(da.numero)}))
        return EsitoScorrimento::Errore;
    if (!q.next())
        return EsitoScorrimento::Nessuno;
    chiave = chiaveLetta(q);
    return EsitoScorrimento::Trovato;
}
