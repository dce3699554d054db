#pragma once

#include <QString>

// Engine errors as the program's own numbers, the ones it reacts to. The dialect
// of each engine maps its own codes to these; anything else keeps number ErroreGenerico with the
// engine's text.
struct ErroreDb
{
    enum Numero : int {
        Nessuno = 0,
        BloccatoDaAltroUtente = 70, // archives held by another user (permission denied)
        NessunRecordCorrente = 3021,
        ChiaveDuplicata = 3022,
        FileNonTrovato = 3024,
        PasswordNonValida = 3031,
        TabellaBloccata = 3261,        // lock wait ran out: retry or give up
        FormatoNonRiconosciuto = 3343, // the file is not a database
        DatabaseInUso = 3356,
        TabellaInesistente = 3376,
        ErroreGenerico = 3146, // any other engine failure
    };

    int numero = Nessuno;
    QString descrizione;

    bool presente() const { return numero != Nessuno; }
    explicit operator bool() const { return presente(); }
};
