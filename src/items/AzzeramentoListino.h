#pragma once

#include "items/SelezioneListini.h"

#include <QString>

#include <optional>

class DatabaseAzienda;

// Resets the prices of one list for a selection of items: removes the rows, or zeroes both
// discounts, or the second one only. Prices of items missing from the item table are left
// alone. One transaction: a cancel or an error leaves every price as it was.
class AzzeramentoListino
{
public:
    enum class Operazione { PrezziESconti, Sconto1ESconto2, Sconto2 };

    struct Parametri
    {
        QString listino;
        SelezioneListini selezione;
        Operazione operazione = Operazione::PrezziESconti;
    };

    explicit AzzeramentoListino(DatabaseAzienda &db)
        : m_db(db)
    {}

    // Vuoto: the price table has no rows.
    EsitoListini esegui(const Parametri &p, const AvanzamentoListini &avanzamento = {});

private:
    DatabaseAzienda &m_db;
};
