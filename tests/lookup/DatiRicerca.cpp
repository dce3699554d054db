/*
 * Fills the Depositi table with five sample rows through a shared insert helper. The inserts are
 * chained with &&, so the first one that fails stops the rest and turns the result false.
 */
#include "DatiRicerca.h"

namespace DatiRicerca {

bool depositi(DatabaseAzienda &db)
{
    // One column list serves the five inserts, so the values of a row must keep this order.
    const QStringList col{QStringLiteral("Deposito"), QStringLiteral("Descrizione"), QStringLiteral("Proprietà merce")};
    // The descriptions include an apostrophe, a percent sign and an underscore, which quoting and
    // LIKE treat specially.
    return inserisciRiga(db,
                         QStringLiteral("Depositi"),
                         col,
                         {QStringLiteral("01"), QStringLiteral("Magazzino centrale"), 1})
           && inserisciRiga(db,
                            QStringLiteral("Depositi"),
                            col,
                            {QStringLiteral("02"), QStringLiteral("Deposito dell'Orso"), 1})
           && inserisciRiga(db,
                            QStringLiteral("Depositi"),
                            col,
                            {QStringLiteral("03"), QStringLiteral("Merce al 50% di sconto"), 1})
           && inserisciRiga(db,
                            QStringLiteral("Depositi"),
                            col,
                            {QStringLiteral("12"), QStringLiteral("Conto_visione"), 0})
           && inserisciRiga(db,
                            QStringLiteral("Depositi"),
                            col,
                            {QStringLiteral("21"), QStringLiteral("magazzino esterno"), 0});
}

} // namespace DatiRicerca
