/*
 * Keeps the receipt log. AccodaRecordScontrino adds a row and returns its ID, which the caller
 * holds on to until the movement has its number; ScriviNumeroMovimentoScontrino then uses that ID
 * to put the number into the same row.
 */
#include "pos/RegistroScontrini.h"

#include "core/Valuta.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"

std::optional<qint64> AccodaRecordScontrino(DatabaseAzienda &db, const RecordScontrino &r)
{
    // The insert and the reading of the ID share one transaction, so a row whose ID cannot be read
    // is not committed.
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return std::nullopt;
    Query q(db);
    // Values are bound by position and must follow the column order. An invalid registration date
    // becomes a null that still has the date type.
    if (!q.esegui(QStringLiteral("INSERT INTO \"Scontrini\" (\"data\", \"Numero Movimento\", \"Data Registrazione\", "
                                 "\"tipoPagamento\", \"ImportoTotale\", \"importoPagato\", \"resto\", \"Driver\", "
                                 "\"ClientName\", \"hWnd\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {r.data,
                   r.numeroMovimento,
                   r.dataRegistrazione.isValid() ? QVariant(r.dataRegistrazione) : QVariant(QMetaType(QMetaType::QDate)),
                   r.tipoPagamento,
                   QVariant::fromValue(Valuta::daDouble(r.importoTotale)),
                   QVariant::fromValue(Valuta::daDouble(r.importoPagato)),
                   QVariant::fromValue(Valuta::daDouble(r.resto)),
                   r.driver,
                   r.clientName,
                   r.hWnd}))
        return std::nullopt;
    // The row just written by this window of this workstation is its last one.
    Query id(db);
    if (!id.esegui(QStringLiteral("SELECT MAX(\"ID\") FROM \"Scontrini\" WHERE \"ClientName\" = ? AND \"hWnd\" = ?"),
                   {r.clientName, r.hWnd})
        || !id.next())
        return std::nullopt;
    const qint64 n = id.valore(0).toLongLong();
    // The ID is handed out only once the row is committed.
    if (!tr.commit())
        return std::nullopt;
    return n;
}

bool ScriviNumeroMovimentoScontrino(DatabaseAzienda &db, qint64 id, qint32 numero)
{
    Query q(db);
    return q.esegui(QStringLiteral("UPDATE \"Scontrini\" SET \"Numero Movimento\" = ? WHERE \"ID\" = ?"),
                    {double(numero), id});
}
