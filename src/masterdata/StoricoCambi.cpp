/*
 * Reads and writes the exchange rates of one day, each identified by date and currency code.
 * carica() stamps the records with the window's token before reading them, and salva() writes with
 * a token through ScritturaMarcata, which uses the stamps to notice saves made by others. The
 * window must therefore pass the same token to both. Currency codes are trimmed wherever they go
 * into a key, so that stamps, reads and writes meet on the same record.
 */
#include "masterdata/StoricoCambi.h"

#include "controls/ConversioniCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/ScritturaChiave.h"
#include "core/ricerche/ScritturaMarcata.h"

namespace {

// Stamps and marked writes both take the table name from here, so that they refer to the same
// records.
const QString TabellaCambi = QStringLiteral("Storico cambi");

// The order counts: the key values in record() and in salva() are listed as date, then code.
QStringList colonneChiave()
{
    return {QStringLiteral("Data di cambio"), QStringLiteral("Codice Valuta")};
}

ChiaveRecord record(const QDate &data, const QString &codice)
{
    return {TabellaCambi, colonneChiave(), {data, codice.trimmed()}};
}

} // namespace

StoricoCambi::StoricoCambi(DatabaseAzienda &db)
    : m_db(db)
{}

// A failed read gives nullopt, while an empty currency table gives an empty list; the caller can
// tell the two apart.
std::optional<QList<StoricoCambi::Valuta>> StoricoCambi::valute()
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Codice Valuta\", \"Simbolo valuta\", \"Descrizione valuta\" FROM \"Valute\" "
                                 "ORDER BY \"Codice Valuta\""),
                  {}))
        return std::nullopt;
    QList<Valuta> out;
    while (q.next())
        out.append({q.valore(0).toString(), q.valore(1).toString(), q.valore(2).toString()});
    return out;
}

// Stamps and reads share one transaction, and the first failure gives up the whole day with
// nullopt instead of a partial set. The result is keyed by the codes as passed, untrimmed, so the
// caller finds them again with its own strings.
std::optional<QHash<QString, QVariant>> StoricoCambi::carica(const QDate &data, const QStringList &codici, qint32 token)
{
    QHash<QString, QVariant> out;
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return std::nullopt;
    for (const QString &codice : codici) {
        // Stamped first: the value read is the one the stamp covers (read first, a save coming
        // in between would be overwritten by this window unseen).
        if (!MarcaRecord(m_db, record(data, codice), token))
            return std::nullopt;
        Query q(m_db);
        if (!q.esegui(QStringLiteral("SELECT \"Cambio\" FROM \"Storico cambi\" WHERE \"Data di cambio\" = ? AND "
                                     "\"Codice Valuta\" = ?"),
                      {data, codice.trimmed()}))
            return std::nullopt;
        // A currency without a rate that day is left out of the result, which tells it from a
        // stored Null, present as an invalid QVariant.
        if (!q.next())
            continue;
        out.insert(codice, q.valore(0).isNull() ? QVariant() : QVariant(q.valore(0).toDouble()));
        q.qt().finish();
    }
    // The rates are handed over once the stamps are committed; without them a later save could not
    // notice other people's changes.
    if (!tr.commit())
        return std::nullopt;
    return out;
}

StoricoCambi::Esito StoricoCambi::salva(const QDate &data, const QList<Cambio> &cambi, qint32 token)
{
    // The day's rates are one record: one question for the day, however many of its rates
    // someone else saved.
    ScritturaMarcata scrittura(m_db, token);
    // An empty text is stored as 0, not as Null. The two cells flagged true are the key columns
    // and repeat the key values given just before them.
    for (const Cambio &c : cambi)
        scrittura.riga(TabellaCambi,
                       colonneChiave(),
                       {data, c.codice.trimmed()},
                       {{QStringLiteral("Data di cambio"), data, true},
                        {QStringLiteral("Codice Valuta"), c.codice.trimmed(), true},
                        {QStringLiteral("Cambio"), c.testo.trimmed().isEmpty() ? 0.0 : MyCdbl(c.testo)}});
    // Saving and declining return at once; an error leaves the switch and reaches the message
    // below.
    switch (scrittura.salva()) {
    case ScritturaMarcata::Esito::Salvato:
        return Esito::Salvato;
    case ScritturaMarcata::Esito::Rinunciato:
        return Esito::Rinunciato;
    case ScritturaMarcata::Esito::Errore:
        break;
    }
    // The wait cursor goes off before the message, which waits for the user.
    avvisi().cursoreAttesa(false);
    erroreNonGestito(m_db.ultimoErrore(), titoloErrori);
    return Esito::Errore;
}

bool StoricoCambi::eliminaGiorno(const QDate &data)
{
    return m_db.esegui(QStringLiteral("DELETE FROM \"Storico cambi\" WHERE \"Data di cambio\" = ?"), {data});
}

// `ordine` becomes part of the SQL text, so it must be the name of an aggregate function; the two
// callers pass MIN and MAX. On an empty table an aggregate still returns one row, holding Null,
// hence the isNull() test. A failed read also ends in nullopt.
std::optional<QDate> StoricoCambi::estremo(const QString &ordine)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT %1(\"Data di cambio\") FROM \"Storico cambi\"").arg(ordine), {}) || !q.next()
        || q.valore(0).isNull())
        return std::nullopt;
    const QDate d = DialettoSql::dataDaDb(q.valore(0)).date();
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

std::optional<QDate> StoricoCambi::primaData()
{
    return estremo(QStringLiteral("MIN"));
}

std::optional<QDate> StoricoCambi::ultimaData()
{
    return estremo(QStringLiteral("MAX"));
}

// Empty is accepted because salva() stores it as 0.
bool StoricoCambi::cambioValido(const QString &testo)
{
    const QString t = testo.trimmed();
    return t.isEmpty() || TestoInNumero(t).has_value();
}
