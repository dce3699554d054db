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

    // The library's table of functions, loaded at the first call: `prendiOgni(libreria, tabella)`
    // takes each symbol into it. nullptr, then and after, when the file or a symbol is missing.
    // One table per call site: the lambda's own type makes each instance.
    template<typename Funzioni, typename PrendiOgni>
    static const Funzioni *tabella(const char *nome, PrendiOgni prendiOgni)
    {
        static const Funzioni *const caricata = [&]() -> const Funzioni * {
            static Funzioni f{};
            LibreriaDinamica l(nome);
            prendiOgni(l, f);
            return l.completa() ? &f : nullptr;
        }();
        return caricata;
    }

    // "Libreria <nome> non disponibile: installare il pacchetto che la contiene." for the
    // feature's own failure message.
    static QString messaggioMancante(const char *nome);

private:
    void *indirizzo(const char *simbolo);

    const char *m_nome;
    void *m_libreria = nullptr;
    bool m_completa = false;
};
