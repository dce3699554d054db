#pragma once

#include "core/Valuta.h"

#include <QString>
#include <QStringList>

#include <optional>

// The rules by which generation, bulk variation and the lists from bills of materials change
// a price row: a variation of the price, a treatment of each discount, then the rounding of
// the price up to a multiple of a step. Every step works on exact decimals (Valuta), so that
// a price that is a multiple of the step in decimal terms stays as it is.
namespace VariazioniPrezzo {

enum class Variazione {
    AumentoValore,
    AumentoPercentuale,
    DiminuzioneValore,
    DiminuzionePercentuale,
    MoltiplicaCoefficiente,
    DividiCoefficiente,
    RicaricoStandard,
};
enum class TrattamentoSconto { Aumento, Diminuzione, NuovoSconto };

// The texts of the choice lists, in list order (the position of a variation is its value).
QStringList testiVariazione();
QStringList testiTrattamento();
QStringList testiArrotondamento();
// The choices by their text; nullopt for a text that is none of the list's.
std::optional<Variazione> variazioneDaTesto(const QString &testo);
std::optional<TrattamentoSconto> trattamentoDaTesto(const QString &testo);
// The rounding step of a position of the rounding list; 0 for "Nessuno" or an unknown one.
Valuta passoArrotondamento(int posizione);
inline constexpr int ArrotondamentoPredefinito = 7; // "1 unità di valuta super."

// A number typed in a value field ("1,5", "10", empty as 0); nullopt when it is no number.
std::optional<Valuta> valoreDaTesto(const QString &testo);

// The new price from the base price; `ricarico` is the item's standard mark-up, used in
// place of the value when it is not 0. Nullopt when the result leaves the amount range.
std::optional<Valuta> variaPrezzo(Valuta prezzo, Variazione tipo, Valuta valore, Valuta ricarico = {});
// The new discount, with two decimals (an exact half away from zero); not limited to any
// range.
Valuta trattaSconto(Valuta sconto, TrattamentoSconto tipo, Valuta valore);
// The price rounded up to the next multiple of the step unless already one; a negative price
// moves one step towards zero from its truncated multiple. A zero step leaves it.
Valuta arrotonda(Valuta prezzo, Valuta passo);

// The choices of one batch.
struct Regole
{
    std::optional<Variazione> variazione = Variazione::AumentoValore;
    Valuta valore;
    std::optional<TrattamentoSconto> sconto1 = TrattamentoSconto::Aumento;
    Valuta valoreSconto1;
    std::optional<TrattamentoSconto> sconto2 = TrattamentoSconto::Aumento;
    Valuta valoreSconto2;
    Valuta passo = passoArrotondamento(ArrotondamentoPredefinito);
};

// A price row, before and after the rules.
struct Riga
{
    Valuta prezzo;
    Valuta sconto1;
    Valuta sconto2;
};

// The three steps on one row: `base` holds the starting price and discounts, `attuale` what
// the row holds now (kept where a choice writes nothing). Nullopt when the price leaves the
// amount range.
std::optional<Riga> applica(const Regole &regole, const Riga &base, const Riga &attuale, Valuta ricarico = {});

} // namespace VariazioniPrezzo
