/*
 * Answers questions about periodic contracts straight from their header and row tables, and writes
 * back the date of the last invoicing. The lookups stay silent when a query fails and return the
 * same kind of value as for no data, while the update tells the user and returns false.
 */
#include "rules/ContrattiPeriodici.h"

#include "core/Avvisi.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"

// A failed query answers false, just like a missing code. The code is compared as given, without
// trimming.
bool EsisteContrattoPeriodico(DatabaseAzienda &db, const QString &codice)
{
    Query q(db);
    return q.esegui(QStringLiteral(
                        "SELECT \"Codice contratto\" FROM \"Contratti periodici\" WHERE \"Codice contratto\" = ?"),
                    {codice})
           && q.next();
}

// The codes are text, so the maximum is worked out here and not in SQL, where "9" would sort above
// "10". Codes "12A", "9" and "X50" give 12, 9 and 0, hence 12.
qint64 GetMaxCodiceContrattoPeriodico(DatabaseAzienda &db)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT DISTINCT \"Codice contratto\" FROM \"Contratti periodici\""), {}))
        return 0;
    qint64 massimo = 0;
    while (q.next()) {
        // The number the code starts with, leading blanks skipped.
        const QString c = q.testo(QStringLiteral("Codice contratto")).trimmed();
        qsizetype i = 0;
        // isDigit also accepts the digits of other scripts, so the test below 128 keeps the ASCII
        // ones.
        while (i < c.size() && c.at(i).isDigit() && c.at(i).unicode() < 128)
            ++i;
        massimo = std::max(massimo, c.left(i).toLongLong());
    }
    return massimo;
}

Valuta GetImportoContrattoPeriodico(DatabaseAzienda &db, const QString &codice, const QString &cliente)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT SUM(\"Quantità\" * \"Prezzo Unitario\") FROM \"Contratti periodici righe\" "
                                 "WHERE (\"Stato riga\" = 0 OR \"Stato riga\" = 2) AND \"Codice contratto\" = ? AND "
                                 "\"Codice Cliente\" = ?"),
                  {codice, cliente})
        || !q.next())
        return {};
    return Valuta::daDouble(q.valore(0).toDouble());
}

bool AggiornaDataUltimaFatturazioneContratto(
    DatabaseAzienda &db, qint32 token, const QString &codice, const QString &cliente, const QDate &data)
{
    const QString titolo = QStringLiteral("Funzione AggiornaDataUltimaFatturazioneContratto");
    const QVariantList marca = ValoriMarca(token);
    Query q(db);
    if (!q.esegui(QStringLiteral("UPDATE \"Contratti periodici\" SET \"Data ultima fatturazione\" = ?, \"hWnd\" = ?, "
                                 "\"ClientName\" = ? WHERE \"Codice contratto\" = ? AND \"Codice Cliente\" = ?"),
                  {data, marca.at(0), marca.at(1), codice.trimmed(), cliente.trimmed()})) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Errore non gestito. Codice: ") + QString::number(db.ultimoErrore().numero),
                           titolo,
                           Avvisi::Icona::Critico);
        return false;
    }
    // An UPDATE that matches no row is no SQL error, so the row count is what reveals a missing
    // contract or one of another customer.
    if (q.righeInteressate() == 0) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Contratto periodico '%1' del cliente %2 non in archivio.")
                               .arg(codice.trimmed(), cliente.trimmed()),
                           titolo,
                           Avvisi::Icona::Critico);
        return false;
    }
    return true;
}
