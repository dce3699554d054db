#pragma once

#include "controls/AnagraficaBase.h"
#include "controls/CampiRichiesti.h"

#include <optional>

// The price lists [Anagrafica Listini]: number, description, currency, VAT-included flag,
// obsolete flag and notes. Deleting a list leaves its prices in [Prezzi Di Listino]: the
// price-list reset removes them.
class AnagraficaListini : public AnagraficaBase
{
public:
    // The fields a record is not saved without (the key as the window formats it).
    static QList<CampoRichiesto> richiesti();
    explicit AnagraficaListini(DatabaseAzienda &db);

    // The typed number as stored: digits padded to "00"; other text is left trimmed (the
    // field opens the lookup with it).
    static QString formattaNumero(const QString &testo);
    // A number whose value is not 0.
    static bool numeroValido(const QString &numero);
    // "Descrizione valuta" of a currency; nullopt when the code is missing.
    std::optional<QString> descrizioneValuta(const QString &codice);
    // Every list with its currency, in number order, for the list print.
    static QString sqlStampa();

protected:
    bool prima_di_salvare(const QString &chiave, QVariantMap &valori) override;
};
