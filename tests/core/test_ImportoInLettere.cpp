/*
 * Checks the spelling of numbers in Italian words. A table feeds regional text to NumeroInLettere
 * and compares the upper-case result, from single units up to hundreds of thousands of billions. A
 * separate test passes doubles, Valuta amounts and negative numbers, and calls InteroInLettere,
 * which takes a string of digits and answers in lower case.
 */
#include "core/ImportoInLettere.h"

#include <gtest/gtest.h>

namespace {

struct CasoLettere
{
    // Becomes part of the test name, once the generator at the end of the table has replaced its
    // spaces.
    const char *nome;
    // Dots group thousands and a comma starts the decimals, so "1.000" is one thousand.
    const char *numero; // regional text
    const char *atteso;
};

class ImportoInLettere : public testing::TestWithParam<CasoLettere>
{};

TEST_P(ImportoInLettere, ComeSulleCambiali)
{
    const auto &c = GetParam();
    EXPECT_EQ(NumeroInLettere(QString::fromLatin1(c.numero)).toStdString(), std::string(c.atteso));
}

// Tens drop their vowel before one and eight (VENTUNO, VENTOTTO), but CENTO keeps it (CENTOUNO,
// CENTOOTTO). Decimals lose trailing zeros first, then the places left choose the name: 12,50
// gives five tenths, 12,05 five hundredths. Seven or eight places have no name and leave a
// trailing space; 1,000000015 is rounded to eight places, hence DUE. A zero whole part is left
// out, so 0,5 starts with a space, and zero or unreadable text gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Tabella,
    ImportoInLettere,
    testing::Values(
        CasoLettere{"Uno", "1", "UNO"},
        CasoLettere{"Ventuno", "21", "VENTUNO"},
        CasoLettere{"Ventotto", "28", "VENTOTTO"},
        CasoLettere{"Ventitre", "23", "VENTITRE"},
        CasoLettere{"Cento", "100", "CENTO"},
        CasoLettere{"Centouno", "101", "CENTOUNO"},
        CasoLettere{"Centoottanta", "180", "CENTOOTTANTA"},
        CasoLettere{"Centootto", "108", "CENTOOTTO"},
        CasoLettere{"Diciannove", "19", "DICIANNOVE"},
        CasoLettere{"Mille", "1000", "MILLE"},
        CasoLettere{"Milleuno", "1001", "MILLEUNO"},
        CasoLettere{"Duemila", "2000", "DUEMILA"},
        CasoLettere{"Undicimila", "11000", "UNDICIMILA"},
        CasoLettere{"Ventunomila", "21000", "VENTUNOMILA"},
        CasoLettere{"Centomila", "100000", "CENTOMILA"},
        CasoLettere{"Centounomila", "101000", "CENTOUNOMILA"},
        CasoLettere{"Unmilione", "1000000", "UNMILIONE"},
        CasoLettere{"UnmilioneUnomila", "1001000", "UNMILIONEUNOMILA"},
        CasoLettere{"Ventunomilioni", "21000000", "VENTUNOMILIONI"},
        CasoLettere{"Centounomilioni", "101000000", "CENTOUNOMILIONI"},
        CasoLettere{"Sette cifre", "1234567", "UNMILIONEDUECENTOTRENTAQUATTROMILACINQUECENTOSESSANTASETTE"},
        CasoLettere{"Unmiliardo", "1000000000", "UNMILIARDO"},
        CasoLettere{"DueMiliardiEMezzo", "2500000000", "DUEMILIARDICINQUECENTOMILIONI"},
        CasoLettere{"Migliaia", "1.000", "MILLE"},
        CasoLettere{"Decimi", "12,5", "DODICI e CINQUE DECIMI"},
        CasoLettere{"DecimiConZero", "12,50", "DODICI e CINQUE DECIMI"},
        CasoLettere{"Centesimi", "12,05", "DODICI e CINQUE CENTESIMI"},
        CasoLettere{"SoloDecimali", "0,5", " e CINQUE DECIMI"},
        CasoLettere{"Zero", "0", ""},
        CasoLettere{"ZeroConDecimali", "0,00", ""},
        CasoLettere{"NonNumero", "abc", ""},
        CasoLettere{"Centimillesimi", "20000,00123", "VENTIMILA e CENTOVENTITRE CENTIMILLESIMI"},
        CasoLettere{"SetteDecimaliSenzaNome", "1,0000001", "UNO e UNO "},
        CasoLettere{"OttoDecimaliArrotondati", "1,000000015", "UNO e DUE "},
        // From ten billion on, every digit is spelt: the count of billions, then the rest.
        CasoLettere{"DieciMiliardi", "10000000000", "DIECIMILIARDI"},
        CasoLettere{"UndiciCifre",
                    "12345678901",
                    "DODICIMILIARDITRECENTOQUARANTACINQUEMILIONISEICENTOSETTANTOTTOMILANOVECENTOUNO"},
        CasoLettere{"MilleMiliardi", "1000000000000", "MILLEMILIARDI"},
        CasoLettere{"ImportoMassimo",
                    "922.337.203.685.477,5807",
                    "NOVECENTOVENTIDUEMILATRECENTOTRENTASETTEMILIARDIDUECENTOTREMILIONISEICENTOOTTANTACINQUE"
                    "MILAQUATTROCENTOSETTANTASETTE e CINQUEMILAOTTOCENTOSETTE DECIMILLESIMI"}),
    [](const auto &i) {
        // GoogleTest accepts only letters, digits and underscores in these names, and "Sette
        // cifre" contains a space.
        std::string n(i.param.nome);
        for (auto &ch : n)
            if (ch == ' ')
                ch = '_';
        return n;
    });

TEST(ImportoInLettere, NumeriEValute)
{
    EXPECT_EQ(NumeroInLettere(12.5), QStringLiteral("DODICI e CINQUE DECIMI"));
    EXPECT_EQ(NumeroInLettere(0.0), QString());
    // A negative amount is refused, never spelt as its opposite.
    EXPECT_EQ(NumeroInLettere(-12.5), QString());
    // The smallest negative amount, one ten-thousandth below zero, is refused too.
    EXPECT_EQ(NumeroInLettere(Valuta::daGrezzo(-1)), QString());
    EXPECT_EQ(NumeroInLettere(QStringLiteral("-3")), QString());
    // The raw value counts ten-thousandths: 1234500 is 123.4500, and without its trailing zeros
    // the decimal part is 45 hundredths.
    EXPECT_EQ(NumeroInLettere(Valuta::daGrezzo(1234500)), QStringLiteral("CENTOVENTITRE e QUARANTACINQUE CENTESIMI"));
    EXPECT_EQ(InteroInLettere(QStringLiteral("21")), QStringLiteral("ventuno"));
    EXPECT_EQ(InteroInLettere(QStringLiteral("05")), QStringLiteral("cinque"));
    // Leading zeros don't shift the grouping: these twelve digits still read as one billion.
    EXPECT_EQ(InteroInLettere(QStringLiteral("001000000000")), QStringLiteral("unmiliardo"));
    EXPECT_EQ(InteroInLettere(QString()), QString());
}

} // namespace
