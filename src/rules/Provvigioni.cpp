/*
 * Reads an agent's commission percentage from the column of one bracket and picks the number of
 * the next commission header. The two functions are independent; the numbering relies on the
 * caller's transaction to hold its lock until the header is written.
 */
#include "rules/Provvigioni.h"

#include "core/Avvisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercaChiave.h"

#include <cmath>

double PercProvv(DatabaseAzienda &db, const QString &agente, const QString &scaglione)
{
    // isDigit also accepts the digits of other scripts, hence the test against '9'. The character
    // becomes part of a column name: bracket "3" reads "Scaglione 3".
    if (scaglione.size() != 1 || !scaglione.at(0).isDigit() || scaglione.at(0).unicode() > '9')
        return 0;
    db.azzeraErrore();
    const auto r = RicercaChiave::leggi(db,
                                        QStringLiteral("Anagrafica Agenti"),
                                        {agente},
                                        {QStringLiteral("Scaglione ") + scaglione});
    // A missing agent is no error: it skips this message and ends as 0 below.
    if (db.ultimoErrore()) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Errore non gestito. Codice: %1 %2")
                               .arg(db.ultimoErrore().numero)
                               .arg(db.ultimoErrore().descrizione),
                           QStringLiteral("Funzione PercProvv"),
                           Avvisi::Icona::Avviso);
        return 0;
    }
    // Single-precision column: 4.5 stays 4.5, 4.3 reads back as 4.3 and not 4.30000019.
    return r ? std::round(r->N(0) * 10000) / 10000 : 0;
}

qint32 GetNuovoNumeroProvvigione(DatabaseAzienda &db)
{
    avvisi().cursoreAttesa(true);
    // A row lock would lock nothing while the ledger is empty: the numbering has its own lock
    // until the transaction ends (SQLite's write transaction already excludes other writers).
    const QString blocco = db.dialetto().bloccoTransazione();
    if (db.livelloTransazione() > 0 && !blocco.isEmpty()) {
        Query l(db);
        (void) l.esegui(blocco, {BloccoNumeroProvvigione});
    }
    Query q(db);
    qint32 n = 1;
    // With an empty ledger or a failed read n stays 1; a highest number of 120 gives 121.
    if (q.esegui(QStringLiteral("SELECT \"Numero Provvigione\" FROM \"Provvigioni Testate\" ORDER BY "
                                "\"Numero Provvigione\" DESC LIMIT 1"),
                 {})
        && q.next())
        n = qint32(q.intero(QStringLiteral("Numero Provvigione"))) + 1;
    avvisi().cursoreAttesa(false);
    return n;
}
