#pragma once

#include "controls/AnagraficaBase.h"

#include <QString>

// The currencies [Valute]: code of two digits, decimals of amounts, EMU flag and the current
// rate against 1 Euro with its date.
class Valute : public AnagraficaBase
{
public:
    explicit Valute(DatabaseAzienda &db);

    // Two digits; empty for a code whose number is 0; text with other characters unchanged
    // (it goes to the lookup).
    static QString formattaCodice(const QString &testo);
    static bool codiceAccettabile(const QString &codice);
    // The caption of the rate: fixed for a currency of the monetary union.
    static QString didascaliaCambio(bool emu);

    // Which field the required check sends the user back to.
    enum class Campo { Nessuno, Codice, Descrizione, Cambio };
    // First failure wins: beep and its message titled `titolo`.
    static Campo verificaObbligatori(const QString &codice,
                                     const QString &descrizione,
                                     const QString &cambio,
                                     const QString &titolo);

    // The rows of the currencies print, in code order.
    static QString sqlStampa();
};
