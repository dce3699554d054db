#pragma once

#include "items/SelezioneListini.h"
#include "rules/VariazioniPrezzo.h"

#include <QString>

class DatabaseAzienda;

// Changes in place the existing prices of a range of lists for a selection of items, through
// the variation, discount and rounding rules; it never adds rows, and only the price and the
// two discounts of a row change. Prices of items missing from the item table are left alone.
// One transaction: a cancel or an error leaves every price as it was.
class VariazioneListino
{
public:
    struct Parametri
    {
        QString daListino; // empty: "01"
        QString aListino;  // empty: "99"
        SelezioneListini selezione;
        VariazioniPrezzo::Regole regole;
    };

    explicit VariazioneListino(DatabaseAzienda &db)
        : m_db(db)
    {}

    // Vuoto: the price table has no rows.
    EsitoListini esegui(const Parametri &p, const AvanzamentoListini &avanzamento = {});

    // The list number as the batches compare it: exactly two characters.
    static QString dueCaratteri(const QString &numero) { return numero.leftJustified(2, QLatin1Char(' '), true); }

private:
    DatabaseAzienda &m_db;
};
