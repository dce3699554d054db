/*
 * Works out new prices and discounts in whole-number arithmetic, and turns the choice-list texts
 * and positions into the rules that drive it. applica() runs the steps on one row: variaPrezzo()
 * for the price, trattaSconto() for each discount, then arrotonda() on the resulting price.
 * Amounts are widened to 128 bits while they are multiplied and divided, and a price is narrowed
 * back only after a range check. The functions keep no state, but the text lists, the enums and
 * the step table depend on each other's order.
 */
#include "rules/VariazioniPrezzo.h"

#include <cstdint>
#include <limits>

namespace VariazioniPrezzo {

namespace {

using Grande = __int128;
constexpr Grande Scala = Valuta::Scala;
// One hundred per cent at the amounts' own scale, so a typed percentage can be added to it as it
// is.
constexpr Grande Cento = 100 * Scala;

// a / b rounded to the nearest, an exact half away from zero (b > 0).
Grande dividiArrotondato(Grande a, Grande b)
{
    // Division truncates towards zero, so the sign for the extra step comes from a: with -1 / 2
    // the quotient is 0 and has lost it.
    const Grande q = a / b;
    const Grande r = a % b;
    const Grande doppio = (r < 0 ? -r : r) * 2;
    if (doppio >= b)
        return a < 0 ? q - 1 : q + 1;
    return q;
}

// The check must come before the cast, which would otherwise silently change a result too large
// for 64 bits.
std::optional<Valuta> inIntervallo(Grande v)
{
    if (v > Grande(std::numeric_limits<std::int64_t>::max()) || v < Grande(std::numeric_limits<std::int64_t>::min()))
        return std::nullopt;
    return Valuta::daGrezzo(std::int64_t(v));
}

} // namespace

QStringList testiVariazione()
{
    // The position found here is cast straight to Variazione, so this order must stay that of the
    // enumerators.
    return {QStringLiteral("Aumento valore"),
            QStringLiteral("Aumento percentuale"),
            QStringLiteral("Diminuz. valore"),
            QStringLiteral("Diminuz. percentuale"),
            QStringLiteral("Moltiplica per coeffic."),
            QStringLiteral("Dividi per coeffic."),
            QStringLiteral("Applica ricarico standard")};
}

QStringList testiTrattamento()
{
    return {QStringLiteral("Aumento"), QStringLiteral("Diminuzione"), QStringLiteral("Nuovo sconto")};
}

QStringList testiArrotondamento()
{
    // Each entry pairs by position with a step in passoArrotondamento(); adding or moving one
    // means changing that table and perhaps ArrotondamentoPredefinito.
    QStringList l{QStringLiteral("Nessuno")};
    for (const char *p : {"0,001", "0,005", "0,01", "0,05", "0,1", "0,5", "1", "5", "10", "100", "1000", "10000"})
        l << QString::fromLatin1(p) + QStringLiteral(" unità di valuta super.");
    return l;
}

std::optional<Variazione> variazioneDaTesto(const QString &testo)
{
    // The match is exact, case included; indexOf gives -1 for an unlisted text.
    const int i = int(testiVariazione().indexOf(testo));
    if (i < 0)
        return std::nullopt;
    return Variazione(i);
}

std::optional<TrattamentoSconto> trattamentoDaTesto(const QString &testo)
{
    const int i = int(testiTrattamento().indexOf(testo));
    if (i < 0)
        return std::nullopt;
    return TrattamentoSconto(i);
}

Valuta passoArrotondamento(int posizione)
{
    // In ten-thousandths of a currency unit.
    static constexpr std::int64_t passi[]
        = {0, 10, 50, 100, 500, 1000, 5000, 10000, 50000, 100000, 1000000, 10000000, 100000000};
    if (posizione < 0 || posizione >= int(std::size(passi)))
        return {};
    return Valuta::daGrezzo(passi[posizione]);
}

std::optional<Valuta> valoreDaTesto(const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty())
        return Valuta{};
    return Valuta::daTesto(t);
}

std::optional<Valuta> variaPrezzo(Valuta prezzo, Variazione tipo, Valuta valore, Valuta ricarico)
{
    const Grande p = prezzo.grezzo();
    const Grande v = valore.grezzo();
    switch (tipo) {
    case Variazione::AumentoValore:
        return inIntervallo(p + v);
    case Variazione::DiminuzioneValore:
        return inIntervallo(p - v);
    case Variazione::AumentoPercentuale:
        // 10,00 raised by 5 per cent is 100000 * 1050000 / 1000000 = 105000, that is 10,50.
        return inIntervallo(dividiArrotondato(p * (Cento + v), Cento));
    case Variazione::DiminuzionePercentuale:
        return inIntervallo(dividiArrotondato(p * (Cento - v), Cento));
    case Variazione::MoltiplicaCoefficiente:
        // The product carries the scale twice, so one is divided out.
        return inIntervallo(dividiArrotondato(p * v, Scala));
    case Variazione::DividiCoefficiente:
        // A zero divisor gives a zero price, not nullopt.
        if (v == 0)
            return Valuta{};
        // dividiArrotondato() needs a positive divisor, so with a negative coefficient both signs
        // are flipped, which leaves the quotient the same.
        return inIntervallo(v > 0 ? dividiArrotondato(p * Scala, v) : dividiArrotondato(-p * Scala, -v));
    case Variazione::RicaricoStandard: {
        const Grande r = ricarico.zero() ? v : Grande(ricarico.grezzo());
        return inIntervallo(dividiArrotondato(p * (Cento + r), Cento));
    }
    }
    // Reached only by a value outside the enumerators.
    return std::nullopt;
}

Valuta trattaSconto(Valuta sconto, TrattamentoSconto tipo, Valuta valore)
{
    // Stays as it is for NuovoSconto, where the old discount plays no part.
    Valuta s = valore;
    if (tipo == TrattamentoSconto::Aumento)
        s = sconto + valore;
    else if (tipo == TrattamentoSconto::Diminuzione)
        s = sconto - valore;
    // Two decimals: a hundredth is 100 ten-thousandths.
    return Valuta::daGrezzo(std::int64_t(dividiArrotondato(s.grezzo(), 100) * 100));
}

Valuta arrotonda(Valuta prezzo, Valuta passo)
{
    const std::int64_t s = passo.grezzo();
    // Also keeps the modulo below from dividing by zero.
    if (s <= 0)
        return prezzo;
    const std::int64_t p = prezzo.grezzo();
    if (p % s == 0)
        return prezzo;
    // Truncation towards zero, then one step up.
    const std::int64_t r = (p / s + 1) * s;
    return Valuta::daGrezzo(r);
}

std::optional<Riga> applica(const Regole &regole, const Riga &base, const Riga &attuale, Valuta ricarico)
{
    // Starting from the current row is what keeps the fields whose rule is not set.
    Riga r = attuale;
    if (regole.variazione) {
        const auto p = variaPrezzo(base.prezzo, *regole.variazione, regole.valore, ricarico);
        if (!p)
            return std::nullopt;
        r.prezzo = *p;
    }
    if (regole.sconto1)
        r.sconto1 = trattaSconto(base.sconto1, *regole.sconto1, regole.valoreSconto1);
    if (regole.sconto2)
        r.sconto2 = trattaSconto(base.sconto2, *regole.sconto2, regole.valoreSconto2);
    // Runs even without a variation, in which case the row's current price is the one rounded.
    r.prezzo = arrotonda(r.prezzo, regole.passo);
    return r;
}

} // namespace VariazioniPrezzo
