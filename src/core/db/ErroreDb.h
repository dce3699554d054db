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
        DiscoPieno = 3026,
        PasswordNonValida = 3031,
        ArchivioDanneggiato = 3049,
        ConnessioneInterrotta = 3151,
        ValoreTroppoLungo = 3163,      // a text longer than its column's declared width
        ValoreNonValido = 3421,        // a value the column cannot hold (a NUL character, an amount out of range)
        TabellaBloccata = 3261,        // lock wait ran out: retry or give up
        FormatoNonRiconosciuto = 3343, // the file is not a database
        DatabaseInUso = 3356,
        TabellaInesistente = 3376,
        ErroreGenerico = 3146, // any other engine failure
    };

    int numero = Nessuno;
    QString descrizione;

    bool presente() const { return numero != Nessuno; }
    // A value the program refused before the engine saw it: the description is the message.
    bool valoreRifiutato() const { return numero == ValoreTroppoLungo || numero == ValoreNonValido; }
    // What happened, in words for the user: the kind of failure and the engine's reason, for
    // failures that no number of their own tells apart (empty for the others).
    QString spiegazione() const
    {
        switch (numero) {
        case DiscoPieno:
            return QStringLiteral("Disco pieno: l'archivio non può crescere.\n") + descrizione;
        case ArchivioDanneggiato:
            return QStringLiteral("Archivio danneggiato.\n") + descrizione;
        case ConnessioneInterrotta:
            return QStringLiteral("Connessione al database interrotta.\n") + descrizione;
        case ErroreGenerico:
        case ValoreTroppoLungo:
        case ValoreNonValido:
            return descrizione;
        default:
            return {}; // the number alone says it, as the messages of the program expect
        }
    }
    explicit operator bool() const { return presente(); }
};
