/*
 * Checks the conversion of units of measure to and from the text used in electronic invoices, and
 * the list that the unit lookup shows. The two directions run on tables of cases with the same
 * structure and are not inverse to each other, since some codes are shared by two units. The last
 * test fixes the list's size, its ends and how a code is found in it.
 */
#include "items/UnitaMisura.h"

#include <gtest/gtest.h>

namespace {

struct Conversione
{
    // Becomes part of the test's name, so it has to be unique within its suite and made of
    // letters, digits or underscores.
    const char *nome;
    const char *da;
    const char *a;
};

class VersoFatturaElettronica : public testing::TestWithParam<Conversione>
{};

TEST_P(VersoFatturaElettronica, Testo)
{
    EXPECT_EQ(GetUnitaMisuraFatturaElettronica(QString::fromUtf8(GetParam().da)), QString::fromUtf8(GetParam().a));
}

// A code without a mapping comes back as it was given, as "MT" and "XY" do. "kg" in lower case
// also comes back unchanged because the comparison is exact, not because it was converted.
INSTANTIATE_TEST_SUITE_P(Casi,
                         VersoFatturaElettronica,
                         testing::Values(Conversione{"Chili", "KG", "kg"},
                                         Conversione{"Kilowattora", "KW", "kWh"},
                                         Conversione{"Tonnellate", "TN", "t"},
                                         // Two units share a code: the first mapping wins.
                                         Conversione{"BarattoliNonBarre", "BA", "barattoli"},
                                         Conversione{"PaiaNonPallet", "PA", "paia"},
                                         // Lengths and volumes have no e-invoice text.
                                         Conversione{"MetriSenzaMappa", "MT", "MT"},
                                         Conversione{"Sconosciuta", "XY", "XY"},
                                         Conversione{"MinuscoloNonConvertito", "kg", "kg"}),
                         [](const auto &i) { return std::string(i.param.nome); });

class DaFatturaElettronica : public testing::TestWithParam<Conversione>
{};

TEST_P(DaFatturaElettronica, Codice)
{
    EXPECT_EQ(GetUnitaMisuraInterna(QString::fromUtf8(GetParam().da)), QString::fromUtf8(GetParam().a));
}

// Two texts can lead to one code, so a round trip may change the unit: "barre" gives BA, and BA
// gives "barattoli" in the other direction.
INSTANTIATE_TEST_SUITE_P(Casi,
                         DaFatturaElettronica,
                         testing::Values(Conversione{"Kilowattora", "kWh", "KW"},
                                         Conversione{"Pallet", "pallet", "PA"},
                                         Conversione{"Barre", "barre", "BA"},
                                         Conversione{"Numero", "n", "NR"},
                                         // The comparison is exact.
                                         Conversione{"MaiuscoloInvariato", "KG", "KG"},
                                         Conversione{"SenzaMappa", "litri", "litri"}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST(ElencoUnitaMisura, VociEPosizione)
{
    const auto &l = UnitaMisura::elenco();
    ASSERT_EQ(l.size(), 38);
    EXPECT_EQ(UnitaMisura::testoVoce(l.first()), QStringLiteral("MT Metri"));
    EXPECT_EQ(UnitaMisura::testoVoce(l.last()), QStringLiteral("KW Kilovatt/ora"));
    // The list opens on the last entry of a shared code.
    EXPECT_EQ(l.at(UnitaMisura::posizione(QStringLiteral("BA"))).descrizione, QStringLiteral("Barre"));
    EXPECT_EQ(l.at(UnitaMisura::posizione(QStringLiteral("PA"))).descrizione, QStringLiteral("Pallet"));
    // A trailing blank is ignored, but case is not: "kg" below is not found.
    EXPECT_EQ(l.at(UnitaMisura::posizione(QStringLiteral("KG "))).descrizione, QStringLiteral("Kilogrammi"));
    EXPECT_EQ(UnitaMisura::posizione(QStringLiteral("kg")), -1);
    // Not found is -1, also for an empty code, so a caller has to check the result before using it
    // as an index.
    EXPECT_EQ(UnitaMisura::posizione(QString()), -1);
}

} // namespace
