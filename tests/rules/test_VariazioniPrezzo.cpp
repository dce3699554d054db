/*
 * Checks the price rules as plain functions, without a database. Two tables of cases exercise the
 * single steps, price variation with rounding and discount treatment; a further test sends a whole
 * set of rules through applica, where the steps follow one another on a row. The last test covers
 * the lists of choices and the reading of typed amounts. Amounts are written as text, turned into
 * Valuta by v() and compared as such.
 */
#include "rules/VariazioniPrezzo.h"

#include <gtest/gtest.h>

namespace {

using namespace VariazioniPrezzo;

// The parsed result is dereferenced without a check, so pass only texts that are valid amounts.
Valuta v(const char *testo)
{
    return *Valuta::daTesto(QString::fromLatin1(testo));
}

// One price through a variation and a rounding position; expected values worked out by hand.
TEST(VariazioniPrezzo, PrezzoVariatoEArrotondato)
{
    // Rows that add a value of 0 leave the price alone and so show the rounding by itself. It goes
    // up to the next multiple of the step: 12.3 at position 6, a step of 0.5, gives 12.5, and 12.6
    // gives 13.
    const struct
    {
        const char *prezzo;
        Variazione tipo;
        const char *valore;
        const char *ricarico;
        int arrotondamento;
        const char *atteso;
    } casi[] = {
        {"10", Variazione::AumentoPercentuale, "10", "0", 7, "11"}, // already whole
        {"10.01", Variazione::AumentoValore, "0", "0", 4, "10.05"}, // up to 0,05
        {"0.07", Variazione::AumentoValore, "0", "0", 3, "0.07"},   // an exact multiple of 0,01
        {"7", Variazione::DiminuzioneValore, "10", "0", 7, "-3"},
        {"-1.23", Variazione::AumentoValore, "0", "0", 5, "-1.1"}, // one step towards zero
        {"10", Variazione::DividiCoefficiente, "0", "0", 7, "0"},
        {"10", Variazione::DividiCoefficiente, "3", "0", 0, "3.3333"},
        {"10", Variazione::MoltiplicaCoefficiente, "1.5", "0", 0, "15"},
        {"10", Variazione::RicaricoStandard, "20", "30", 0, "13"},      // the item's mark-up first
        {"10", Variazione::RicaricoStandard, "20", "0", 0, "12"},       // else the value
        {"10.3333", Variazione::AumentoValore, "0", "0", 0, "10.3333"}, // "Nessuno"
        {"12.5", Variazione::AumentoValore, "0", "0", 6, "12.5"},
        {"12.3", Variazione::AumentoValore, "0", "0", 6, "12.5"},
        {"12.6", Variazione::AumentoValore, "0", "0", 6, "13"},
        {"9.99", Variazione::AumentoPercentuale, "10", "0", 4, "11"}, // 10,989 then 11,00
        {"37.5", Variazione::DiminuzionePercentuale, "100", "0", 7, "0"},
        {"0.0004", Variazione::AumentoValore, "0", "0", 1, "0.001"},
        {"123", Variazione::AumentoValore, "0", "0", 12, "10000"},
        {"20000", Variazione::AumentoValore, "0", "0", 12, "20000"},
    };
    for (const auto &c : casi) {
        // A division by a coefficient of 0 is expected to yield a price of 0, not an empty result;
        // 10 divided by 3 keeps four decimals.
        const auto p = variaPrezzo(v(c.prezzo), c.tipo, v(c.valore), v(c.ricarico));
        ASSERT_TRUE(p.has_value()) << c.prezzo;
        EXPECT_EQ(arrotonda(*p, passoArrotondamento(c.arrotondamento)), v(c.atteso))
            << c.prezzo << " " << int(c.tipo) << " " << c.valore << " pos " << c.arrotondamento;
    }
}

TEST(VariazioniPrezzo, TrattamentiDegliSconti)
{
    // Discounts change by points, not by a percentage of themselves: 95 and 10 give 105. The
    // rounding to two decimals applies even when the change is 0.
    const struct
    {
        const char *base;
        TrattamentoSconto tipo;
        const char *valore;
        const char *atteso;
    } casi[] = {
        {"10", TrattamentoSconto::Diminuzione, "15", "-5"}, // no range limit
        {"10", TrattamentoSconto::Aumento, "0", "10"},
        {"95", TrattamentoSconto::Aumento, "10", "105"},
        {"33", TrattamentoSconto::NuovoSconto, "0", "0"},
        {"12.345", TrattamentoSconto::Aumento, "0", "12.35"}, // two decimals, a half away from zero
        {"-12.345", TrattamentoSconto::Aumento, "0", "-12.35"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(trattaSconto(v(c.base), c.tipo, v(c.valore)), v(c.atteso)) << c.base << " " << c.valore;
}

// The three steps in order; a choice whose text is none of the list's writes nothing, and the
// rounding then works on what the row held.
TEST(VariazioniPrezzo, TreFasiSullaRiga)
{
    Regole r;
    r.variazione = variazioneDaTesto(QStringLiteral("Aumento percentuale"));
    r.valore = v("10");
    r.sconto1 = trattamentoDaTesto(QStringLiteral("Nuovo sconto"));
    r.valoreSconto1 = v("5");
    r.sconto2 = trattamentoDaTesto(QStringLiteral("Diminuzione"));
    r.valoreSconto2 = v("2");
    r.passo = passoArrotondamento(4);
    // The first group holds the starting values, the second what the row already contains. 9.99
    // plus 10% is 10.989, rounded up to 11 by the step of 0.05; 20 is replaced by 5, and 3 less 2
    // gives 1.
    const auto riga = applica(r, {v("9.99"), v("20"), v("3")}, {v("1"), v("1"), v("1")});
    ASSERT_TRUE(riga.has_value());
    EXPECT_EQ(riga->prezzo, v("11"));
    EXPECT_EQ(riga->sconto1, v("5"));
    EXPECT_EQ(riga->sconto2, v("1"));

    r.variazione = variazioneDaTesto(QStringLiteral("Raddoppia"));
    r.sconto1 = trattamentoDaTesto(QStringLiteral("Sconto a caso"));
    EXPECT_FALSE(r.variazione.has_value());
    // With no variation the price comes from the second group: 4.01 rounds up to 4.05, while 9.99
    // would have given 10. The first discount likewise stays at 7.
    const auto invariata = applica(r, {v("9.99"), v("20"), v("3")}, {v("4.01"), v("7"), v("1")});
    ASSERT_TRUE(invariata.has_value());
    EXPECT_EQ(invariata->prezzo, v("4.05"));
    EXPECT_EQ(invariata->sconto1, v("7"));

    // A price beyond the amount range is refused, never wrapped.
    r.variazione = Variazione::MoltiplicaCoefficiente;
    // The product would be 9 followed by 17 zeros, and the expected answer is an empty result for
    // the whole row.
    r.valore = v("1000000");
    EXPECT_FALSE(applica(r, {v("900000000000"), {}, {}}, {}).has_value());
}

TEST(VariazioniPrezzo, ListeDiScelta)
{
    EXPECT_EQ(testiVariazione().size(), 7);
    EXPECT_EQ(testiArrotondamento().at(ArrotondamentoPredefinito), QStringLiteral("1 unità di valuta super."));
    EXPECT_EQ(testiArrotondamento().at(12), QStringLiteral("10000 unità di valuta super."));
    // A step of zero stands for no rounding, as in the 10.3333 case above.
    EXPECT_EQ(passoArrotondamento(0), Valuta{});
    // Empty text reads as zero, whereas text with a stray letter gives no value at all.
    EXPECT_EQ(valoreDaTesto(QString()), Valuta{});
    EXPECT_EQ(valoreDaTesto(QStringLiteral("1,5")), v("1.5"));
    EXPECT_FALSE(valoreDaTesto(QStringLiteral("1,5x")).has_value());
}

} // namespace
