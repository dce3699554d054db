#pragma once

#include "controls/AnagraficaBase.h"

#include <QString>

#include <optional>

// Further addresses of customers ("C") and suppliers ("F") [Destinazioni]: delivery
// destinations ("D") and other premises ("S"), under a six-digit code of their own per party.
class Destinazioni : public AnagraficaBase
{
public:
    explicit Destinazioni(DatabaseAzienda &db);

    // Six digits, or empty for a code whose value is 0.
    static QString formattaCodice(const QString &testo);

    struct Controparte
    {
        QString codice, ragioneSociale, indirizzo, localita;
    };
    // The customer ("C") or supplier ("F") whose addresses are kept; nullopt when missing.
    std::optional<Controparte> controparte(const QString &tipoCliFor, const QString &codice);
    // The window now keeps the addresses of this party.
    void impostaControparte(const QString &tipoCliFor, const QString &codice);
    // The next code after the party's highest one.
    QString codiceLibero();

    // Rows stored without a party kind become customers' addresses; true when any was mended.
    bool rettificaTipoCliFor();

    struct Chiave
    {
        QString tipoCliFor, codiceAnagrafico, codiceDestinazione;
    };
    // The neighbour in key order over the whole table (every party, both kinds); from an empty
    // destination code the first row (backwards) or the last one.
    std::optional<Chiave> vicina(const Chiave &da, bool indietro);
};
