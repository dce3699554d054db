#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class DatabaseAzienda;

// The item selection shared by the price-list batches (generation, variation, reset): a code
// range compared character by character, a merchandise group, a subgroup and a supplier
// found in any of the item's four supplier slots. Empty parts select everything.
struct SelezioneListini
{
    QString daArticolo;
    QString aArticolo;
    QString gruppo;
    QString sottogruppo;
    QString fornitore;

    // The bounds an empty range takes.
    static QString primoCodice() { return QStringLiteral("0000000000000"); }
    static QString ultimoCodice() { return QStringLiteral("ZZZZZZZZZZZZZ"); }
    // Trimmed parts, empty bounds replaced by the defaults.
    SelezioneListini normalizzata() const;

    bool nelIntervallo(const QString &codice) const;
    // The item's group, subgroup and suppliers (Null read as empty) against the filters.
    bool accetta(const QString &gruppoArticolo,
                 const QString &sottogruppoArticolo,
                 const std::array<QString, 4> &fornitori) const;
};

// How a batch reports its progress: rows done, rows to do and the item in hand. False from
// the callback cancels the batch, which then rolls back.
using AvanzamentoListini = std::function<bool(std::int64_t fatte, std::int64_t totale, const QString &codice)>;

// The end of a batch.
struct EsitoListini
{
    enum class Stato { Completato, Vuoto, Annullato, Errore };
    Stato stato = Stato::Completato;
    std::int64_t righe = 0; // rows written, deleted or changed
    QString errore;         // the database's message, for Errore
};

// The text of an error for the user: the engine's number and its message.
QString TestoErroreListini(DatabaseAzienda &db);
