#pragma once

#include "items/SelezioneListini.h"
#include "rules/VariazioniPrezzo.h"

#include <QString>

class DatabaseAzienda;

// Fills one price list for a selection of items from another list's prices or from the
// items' costs, through the variation, discount and rounding rules. Existing prices of the
// target list are overwritten, missing ones added (unless only existing ones are to change).
// The whole batch is one transaction: a cancel or an error leaves the list as it was.
class GenerazioneListino
{
public:
    enum class Origine { PrezzoListino, CostoStandard, UltimoCostoAcquisto };

    struct Parametri
    {
        Origine origine = Origine::PrezzoListino;
        QString listinoPartenza;
        QString listinoGenerato;
        QString descrizioneGenerato; // written into every row the batch writes
        bool soloEsistenti = false;
        SelezioneListini selezione;
        VariazioniPrezzo::Regole regole;
    };

    explicit GenerazioneListino(DatabaseAzienda &db)
        : m_db(db)
    {}

    // Vuoto: the item table has no rows. The error, if any, is in the result's text.
    EsitoListini esegui(const Parametri &p, const AvanzamentoListini &avanzamento = {});

private:
    DatabaseAzienda &m_db;
};
