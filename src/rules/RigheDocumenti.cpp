/*
 * Answers questions about the rows of a document and carries out two bulk corrections. Row states
 * are mapped to list positions and back, and rows are counted or summed by number, series and
 * type. Fulfilment reasons come from one shared lookup, with a warning to the user when none is
 * found. The corrections reset a delivery note flag and copy header discounts onto the ledger
 * rows.
 */
#include "rules/RigheDocumenti.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "rules/NumerazioneMovimenti.h"

// The match is exact, and anything unknown counts as confirmed: "" gives "1", which
// GetStatoRigoDaIndice() turns into " ", so an empty state does not survive the round trip.
QString GetIndiceStatoRigo(const QString &stato)
{
    if (stato == QLatin1String("D"))
        return QStringLiteral("0");
    if (stato == QLatin1String("S"))
        return QStringLiteral("2");
    if (stato == QLatin1String("E"))
        return QStringLiteral("3");
    return QStringLiteral("1");
}

QString GetStatoRigoDaIndice(int indice)
{
    switch (indice) {
    case 0:
        return QStringLiteral("D");
    case 1:
        return QStringLiteral(" ");
    case 2:
        return QStringLiteral("S");
    case 3:
        return QStringLiteral("E");
    // Outside 0 to 3 the result is a null text, distinct from the " " of a confirmed row.
    default:
        return {};
    }
}

qint64 ContaRigheDocumentoConfermate(DatabaseAzienda &db, qint64 numero, const QString &serie, const QString &tipo)
{
    // The same normalised series builds the condition and is bound to it. Values are bound by
    // position, so the condition has to bring exactly one placeholder, between number and type.
    const QString s = ValoreSerie(serie);
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE \"Numero\" = ? AND %1 AND "
                                 "\"Tipo documento\" = ? AND COALESCE(TRIM(\"Stato rigo ordine\"), '') = ''")
                      .arg(CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                  {numero, s, tipo})
        || !q.next())
        return 0;
    // A failed read also ends in 0, so callers cannot tell it from a document without confirmed
    // rows.
    return q.valore(0).toLongLong();
}

qint64 GetTotaleQuantitaDocumento(DatabaseAzienda &db, qint64 numero, const QString &serie, const QString &tipo)
{
    const QString s = ValoreSerie(serie);
    Query q(db);
    if (!q.esegui(QStringLiteral(
                      "SELECT SUM(\"Quantità\") FROM \"Movimenti Magazzino\" WHERE \"Numero\" = ? AND %1 AND "
                      "\"Tipo documento\" = ?")
                      .arg(CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                  {numero, s, tipo})
        || !q.next())
        return 0;
    // Rounds the sum, not the rows: three rows of 0.4 give 1.2 and then 1. With no rows SUM is
    // Null, which becomes 0.
    return ArrotondaIntero(q.valore(0).toDouble());
}

namespace {

// Returns the four reasons in SELECT order, which the callers index by number: 0 fulfilment, 1
// load, 2 delivery note, 3 invoice. A failed query and a missing reason both give nullopt, so both
// lead to the same warning.
std::optional<QVariantList> causaliEvasione(DatabaseAzienda &db, const QString &causale)
{
    Query q(db);
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Causale evasione\", \"Causale carico\", \"Causale bolla\", \"Causale fattura\" "
                      "FROM \"Causali evasione\" WHERE \"Causale ord/imp\" = ?"),
                  {causale})
        || !q.next())
        return std::nullopt;
    return QVariantList{q.valore(0), q.valore(1), q.valore(2), q.valore(3)};
}

} // namespace

QString GetCausaleEvasione(DatabaseAzienda &db, const QString &causale)
{
    const auto r = causaliEvasione(db, causale);
    if (!r) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Causale evasione %1 non trovata.").arg(causale),
                     QStringLiteral("Ricerca causale evasione"));
        return {};
    }
    // A row found with an empty reason returns empty without a warning.
    return r->at(0).toString();
}

QString GetCausaleCaricoEvasione(DatabaseAzienda &db, const QString &modo, const QString &causale)
{
    const auto r = causaliEvasione(db, causale);
    if (!r) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Causale evasione %1 non trovata, quindi impossibile determinare la 'causale di "
                                    "carico' da utilizzare.")
                         .arg(causale),
                     QStringLiteral("Ricerca causale carico"));
        return {};
    }
    // The lookup comes first, so a missing reason warns whatever the mode. An unknown mode returns
    // empty silently.
    if (modo == QLatin1String("CARICO ORDINE") || modo == QLatin1String("SCARICO IMPEGNO"))
        return r->at(1).toString();
    if (modo == QLatin1String("DDT IMPEGNO"))
        return r->at(2).toString();
    if (modo == QLatin1String("FATTURA IMPEGNO"))
        return r->at(3).toString();
    return {};
}

bool AzzeraFlagEmessaFatturaDDT(DatabaseAzienda &db)
{
    // CalcolaRischioCliente() counts delivery notes whose flag is 0 or Null, so those reset here
    // enter the customer's exposure again.
    Query q(db);
    return q.esegui(QStringLiteral("UPDATE \"Documenti di trasporto\" SET \"Emessa fattura\" = 0 WHERE "
                                   "\"Emessa fattura\" = 3"),
                    {});
}

bool AllineaScontiTestataMovimenti(DatabaseAzienda &db, const QString &tabella)
{
    // The table name goes into the SQL text, where it cannot be bound, so only names of header
    // tables are let through.
    if (!IsTabellaTestateDocumenti(tabella))
        return false;
    struct Sconti
    {
        QVariant movimento;
        double pagamento, cliente, cliente2;
    };
    // All headers are read into memory first, and the inner block ends the reading query before
    // the first update starts.
    QList<Sconti> testate;
    {
        Query q(db);
        // The percent signs in the column names are followed by a quote, so arg() replaces only
        // the table marker.
        if (!q.esegui(QStringLiteral("SELECT \"Numero Movimento\", \"Sconto Pagamento %\", \"Sconto (cliente)%\", "
                                     "\"Sconto2 (cliente)%\" FROM \"%1\"")
                          .arg(tabella.trimmed()),
                      {}))
            return false;
        while (q.next())
            testate.append({q.valore(0), q.valore(1).toDouble(), q.valore(2).toDouble(), q.valore(3).toDouble()});
    }
    for (const auto &t : testate) {
        // A failure stops the loop, but headers already committed keep their aligned rows. Running
        // it again is harmless to them, since the discounts are set rather than added. A Null
        // discount is written as 0.
        TransazioneAzienda tr(db);
        Query u(db);
        if (!u.esegui(QStringLiteral(
                          "UPDATE \"Movimenti Magazzino\" SET \"Sconto Pagamento %\" = ?, "
                          "\"Sconto (cliente)%\" = ?, \"Sconto2 (cliente)%\" = ? WHERE \"Numero Movimento\" = ?"),
                      {t.pagamento, t.cliente, t.cliente2, t.movimento})
            || !tr.commit())
            return false;
    }
    return true;
}
