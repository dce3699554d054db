#pragma once

#include <QString>

// A system library opened at its first use rather than with the program: a start that never
// prints to PDF, packs a zip or reads an e-invoice does not pay for loading that library and all
// it brings. A missing library file is told once in the log and makes its feature fail with a
// message; the program keeps running.
class LibreriaDinamica
{
public:
    // Opens the library by its file name (the soname of the packaged library).
    explicit LibreriaDinamica(const char *nome);

    // Sets `puntatore` to the library's symbol; a missing one makes completa() false.
    template<typename T>
    void prendi(T &puntatore, const char *simbolo)
    {
        puntatore = reinterpret_cast<T>(indirizzo(simbolo));
    }

    // Every symbol asked for was found.
    bool completa() const { return m_completa; }

    // "Libreria <nome> non disponibile: installare il pacchetto che la contiene." for the
    // feature's own failure message.
    static QString messaggioMancante(const char *nome);

private:
    void *indirizzo(const char *simbolo);

    const char *m_nome;
    void *m_libreria = nullptr;
    bool m_completa = false;
};
