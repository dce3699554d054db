#pragma once

#include "core/Valuta.h"

#include <QList>
#include <QString>

#include <optional>

class DatabaseAzienda;

// Every price known of an item for a customer or supplier, for the unit-price field of a row:
// costs, average load price, the suppliers' last purchases, the party's last two prices, the
// price in every list and, on request, every list price with the item's standard mark-up.
class SceltaPrezzo
{
public:
    struct Linea
    {
        QString codice;
        QString descrizione;
        QString archivio;
        QString codiceValuta; // the list's currency; empty for the account currency
        QString simboloValuta;
        Valuta prezzo;   // in the line's currency
        QString sconto1; // as shown; empty when the line has none
        QString sconto2;
    };

    explicit SceltaPrezzo(DatabaseAzienda &db)
        : m_db(db)
    {}

    // The lines in order; party type "C" or "F". Special item codes give none.
    QList<Linea> linee(const QString &articolo, const QString &tipo, const QString &codiceCliFor, bool conRicarico);
    // The price to write into the row, in the account currency: a list price in another
    // currency is divided by that currency's exchange rate (0 counting as 1), then the
    // mark-up in percent is applied.
    Valuta prezzoScelto(const Linea &l, Valuta ricarico);
    // A price as the grid shows it: the line currency's decimals, or the company's price
    // decimals.
    QString testoPrezzo(const Linea &l);

private:
    DatabaseAzienda &m_db;
};
