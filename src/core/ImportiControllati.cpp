/*
 * Turns computed values and sums into stored amounts, sending those out of range through one
 * refusal that warns the user and returns nullopt.
 */
#include "core/ImportiControllati.h"

#include "core/Avvisi.h"

std::nullopt_t ImportoTraboccato(const QString &titolo)
{
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    avvisi().messaggio(QStringLiteral("Errore di OVERFLOW!"), titolo, Avvisi::Icona::Avviso);
    return std::nullopt;
}

std::optional<Valuta> ImportoCalcolato(double importo, const QString &titolo)
{
    if (const auto v = Valuta::daDoubleControllato(importo))
        return v;
    return ImportoTraboccato(titolo);
}

std::optional<Valuta> SommaImporti(Valuta a, Valuta b, const QString &titolo)
{
    std::int64_t s = 0;
    // Checked while adding the raw integers, because signed overflow is undefined in C++ and
    // cannot be tested afterwards.
    if (__builtin_add_overflow(a.grezzo(), b.grezzo(), &s))
        return ImportoTraboccato(titolo);
    return Valuta::daGrezzo(s);
}
