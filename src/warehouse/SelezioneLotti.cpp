/*
 * Lists the lots of one item with their stock in one deposit, for the lot pickers. lottiArticolo
 * copies the register rows, then works out the stock of each lot and filters on it;
 * lottiDisponibili starts from that result and takes off the quantities already used. A failed
 * read gives an empty list, the same as an item without lots.
 */
#include "warehouse/SelezioneLotti.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "rules/EsistenzaMagazzino.h"
#include "rules/LottiMagazzino.h"

namespace SelezioneLotti {

QList<LottoElencato> lottiArticolo(DatabaseAzienda &db, const QString &deposito, const QString &articolo, bool tutti)
{
    QList<LottoElencato> lotti;
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Lotto\", \"Descrizione lotto\", \"Data creazione\", \"Data Scadenza\", "
                                 "\"NOTE\", \"Libero 1\", \"Libero 2\" FROM \"Anagrafica Lotti\" "
                                 "WHERE \"Codice Articolo\" = ? ORDER BY \"Lotto\""),
                  {articolo.trimmed()}))
        return lotti;
    const auto data = [&q](const char *colonna) {
        const QDateTime d = q.data(QString::fromUtf8(colonna));
        return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    while (q.next()) {
        LottoElencato l;
        l.lotto = q.testo(QStringLiteral("Lotto"));
        l.descrizione = q.testo(QStringLiteral("Descrizione lotto"));
        l.creazione = data("Data creazione");
        l.scadenza = data("Data Scadenza");
        l.note = q.testo(QStringLiteral("NOTE"));
        l.libero1 = q.testo(QStringLiteral("Libero 1"));
        l.libero2 = q.testo(QStringLiteral("Libero 2"));
        lotti << l;
    }
    // The rows are all copied by now, so the query is closed before the stock calls use the same
    // database.
    q.qt().finish();
    QList<LottoElencato> elencati;
    for (LottoElencato &l : lotti) {
        l.esistenza = GetEsistenzaLotto(db, deposito, articolo, l.lotto);
        if (tutti || l.esistenza > 0)
            elencati << l;
    }
    return elencati;
}

QList<LottoElencato> lottiDisponibili(DatabaseAzienda &db, const QString &deposito, const QString &articolo, bool tutti)
{
    QList<LottoElencato> lotti = lottiArticolo(db, deposito, articolo, tutti);
    // The filter has already run: a lot with 5 in stock and 5 used stays in the list at 0.
    for (LottoElencato &l : lotti)
        SottraiQtaLottoUtilizzata(deposito, articolo, l.lotto, l.esistenza);
    return lotti;
}

QString mascheraEsistenza(int decimaliQuantita)
{
    // Two decimals give "###,###,##0.00"; with zero or fewer the point is left out too.
    return decimaliQuantita > 0 ? QStringLiteral("###,###,##0.") + QString(decimaliQuantita, QLatin1Char('0'))
                                : QStringLiteral("###,###,##0");
}

} // namespace SelezioneLotti
