/*
 * Looks up a deposit's description by its code, keeping a failed read apart from a missing row;
 * `descrizione` is written only when the row is found.
 */
#include "documents/DepositoDocumento.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"

EsitoDeposito CercaDepositoDocumento(DatabaseAzienda &db, const QString &codice, QString &descrizione)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"descrizione\" FROM \"Depositi\" WHERE \"Deposito\" = ?"), {codice}))
        return EsitoDeposito::Errore;
    if (!q.next())
        return EsitoDeposito::NonTrovato;
    descrizione = q.valore(0).toString();
    return EsitoDeposito::Trovato;
}
