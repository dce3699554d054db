/*
 * Checks how numbers, amounts, dates, codes and fixed-width texts are written and read back in
 * Italian form, mostly through tables of cases whose nome becomes the test's name. Two rounding
 * rules run side by side: half away from zero on the decimal digits for what is shown, half to
 * even for whole numbers and Valuta, which counts ten-thousandths in an integer. The decimals to
 * show come from shared state, the current Sessione and parametriFormato(), and the locale is
 * shared by the process too, so tests that change them set them back before ending.
 */
#include "core/Formattazione.h"
#include "core/Sessione.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <random>

namespace {

// Company decimals for a test; put back the defaults afterwards.
class DecimaliAzienda
{
public:
    // Fills the four settings of the session and the currency lookup together, since the
    // formatting functions draw on both. Keep the object alive for the whole test: a temporary
    // would be undone at the end of its own line.
    DecimaliAzienda(int importi, int prezzi, int quantita, int cambi)
    {
        auto &s = Sessione::corrente();
        s.azienda.DecimaliImporti = importi;
        s.azienda.DecimaliPrezziValutaConto = prezzi;
        s.azienda.DecimaliQuantita = quantita;
        s.azienda.DecimaliCambi = cambi;
        // An empty optional means a currency not in the table, which differs from one that has
        // zero decimals; NEG gives a count below zero to try that edge.
        parametriFormato().decimaliValuta = [](const QString &codice) -> std::optional<int> {
            if (codice == QLatin1String("JPY"))
                return 0;
            if (codice == QLatin1String("NEG"))
                return -1;
            if (codice == QLatin1String("EUR"))
                return 2;
            return std::nullopt;
        };
    }
    // Writes fixed defaults, not the values found on entry, so an inner object of this class would
    // also undo the settings of an outer one.
    ~DecimaliAzienda()
    {
        auto &s = Sessione::corrente();
        s.azienda.DecimaliImporti = 0;
        s.azienda.DecimaliPrezziValutaConto = 2;
        s.azienda.DecimaliQuantita = 3;
        s.azienda.DecimaliCambi = 7;
        parametriFormato() = ParametriFormato();
    }
};

// nome becomes part of a test name: letters and digits, and no repeats within the table. The mask
// is written with comma for thousands and point for decimals, the expected text the other way
// round.
struct CasoMaschera
{
    const char *nome;
    double valore;
    const char *maschera;
    const char *atteso;
};

class Maschere : public testing::TestWithParam<CasoMaschera>
{};

TEST_P(Maschere, FormattaConSeparatoriItaliani)
{
    const auto &c = GetParam();
    EXPECT_EQ(FormattaMaschera(c.valore, QString::fromLatin1(c.maschera)), QString::fromUtf8(c.atteso));
}

// A 0 forces a digit and a # shows one only if needed, so zero under # alone gives an empty text,
// and 1000 under a mask with a point keeps its bare comma. A mask shorter than the number cuts
// nothing from the integer part. 1.005 is stored slightly below its decimal value, yet gives 1,01
// because the digits are rounded, not the bits. A negative that rounds to zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Tabella,
    Maschere,
    testing::Values(
        CasoMaschera{"Migliaia", 1234.56, "###,###,###,##0.00", "1.234,56"},
        CasoMaschera{"MezzoSuSuDecimaleEsatto", 10.125, "0.00", "10,13"},
        CasoMaschera{"MezzoSuSuValoreDecimaleNonBinario", 1.005, "0.00", "1,01"},
        CasoMaschera{"MezzoSuDueVirgolaSei", 2.675, "0.00", "2,68"},
        CasoMaschera{"MezzoSuSenzaDecimali", 2.5, "0", "3"},
        CasoMaschera{"MezzoSuNegativo", -2.5, "0", "-3"},
        CasoMaschera{"ZeroDueDecimali", 0, "###,###,###,###,##0.00", "0,00"},
        CasoMaschera{"ZeroSoloCancelletti", 0, "###,###,###,###", ""},
        CasoMaschera{"DecimaliOpzionali", 1234.5, "###,###,###,###.###", "1.234,5"},
        CasoMaschera{"InteroLasciaLaVirgola", 1000, "##########.########", "1000,"},
        CasoMaschera{"SottoUnoSenzaInteri", 0.5, "##########.########", ",5"},
        CasoMaschera{"OttoDecimaliArrotondati", 1.123456785, "##########.########", "1,12345679"},
        CasoMaschera{"RiportoSulleMigliaia", 999.995, "#,##0.00", "1.000,00"},
        CasoMaschera{"RiportoSuTutteLeCifre", 99999.5, "###,###,##0", "100.000"},
        CasoMaschera{"CancellettiInPiuUguali", 123456789012.0, "###,###,###,###,##0", "123.456.789.012"},
        CasoMaschera{"CancellettiInMenoUguali", 123456789012.0, "###,###,##0", "123.456.789.012"},
        CasoMaschera{"MilioniDiMiliardi", 1e15, "###,###,###,###,##0", "1.000.000.000.000.000"},
        CasoMaschera{"CodiceZeri", 42, "000000", "000042"},
        CasoMaschera{"NegativoArrotondatoAZero", -0.001, "0.00", "0,00"},
        CasoMaschera{"NegativoMigliaia", -1234567.891, "###,###,###,##0.00", "-1.234.567,89"},
        CasoMaschera{"SenzaRaggruppamento", 1234.5, "####################0.00000000", "1234,50000000"},
        CasoMaschera{"SommaBinaria", 0.1 + 0.2, "0.################", "0,3"},
        // Past fifteen digits the shortest text that reads back as the number.
        CasoMaschera{"SediciCifre", 1234567.123456789, "###,###,##0.#########", "1.234.567,123456789"},
        CasoMaschera{"SediciCifreTagliateDallaMaschera", 1234567.123456789, "###,###,##0.########", "1.234.567,12345679"},
        CasoMaschera{"DiciassetteCifreIntere", 12345678901234567.0, "###,###,###,###,###,##0", "12.345.678.901.234.568"},
        CasoMaschera{"SommaBinariaFinoInFondo", 0.1 + 0.2, "0.#################", "0,30000000000000004"},
        CasoMaschera{"OttoDecimaliOltreQuindiciCifre", 12345678.12345678, "0.00000000", "12345678,12345678"},
        // Within fifteen digits the value those digits stand for, as before.
        CasoMaschera{"ProdottoAppenaSottoIlMezzo", 0.145 * 3, "0.00", "0,44"},
        CasoMaschera{"ProdottoAppenaSottoIlMezzoSenzaDecimali", 0.285 * 100, "0", "29"},
        CasoMaschera{"NegativoSediciCifre", -1234567.123456789, "0.#########", "-1234567,123456789"}),
    [](const auto &i) { return std::string(i.param.nome); });

// The same inputs go through both rules so that they cannot be swapped unnoticed: 10.125 gives
// 10.13 by ArrotondaMezzoSu and 10.12 by ArrotondaPari, and 2.675, stored just below the tie,
// gives 2.68 and 2.67.
TEST(Arrotondamenti, LeDueRegoleSiDistinguono)
{
    // Half away from zero, on the decimal value the number stands for.
    EXPECT_DOUBLE_EQ(ArrotondaMezzoSu(2.5, 0), 3);
    EXPECT_DOUBLE_EQ(ArrotondaMezzoSu(-2.5, 0), -3);
    EXPECT_DOUBLE_EQ(ArrotondaMezzoSu(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(ArrotondaMezzoSu(10.125, 2), 10.13);
    EXPECT_DOUBLE_EQ(ArrotondaMezzoSu(0.03125, 4), 0.0313);
    EXPECT_DOUBLE_EQ(ArrotondaMezzoSu(2.675, 2), 2.68);
    // At fifteen significant digits this is 10000000000.0050, a tie, so it goes up to .01,
    // although .004951 taken alone would go down.
    EXPECT_DOUBLE_EQ(ArrotondaMezzoSu(10000000000.004951, 2), 10000000000.01);
    // A negative rounded to zero keeps its sign, while a negative zero passed in comes out
    // positive. Comparing values cannot tell the two zeros apart, hence signbit.
    EXPECT_TRUE(std::signbit(ArrotondaMezzoSu(-0.004, 2)));
    EXPECT_FALSE(std::signbit(ArrotondaMezzoSu(-0.0, 2)));
    // Every value, near a tie or not, rounds as its digits do when shown.
    std::mt19937_64 g(20261217);
    std::uniform_int_distribution<int> cifre(0, 4);
    // Powers of ten, so the sizes spread evenly from a million-millionth to a million million; the
    // sign alternates with i.
    std::uniform_real_distribution<double> scala(-12, 12);
    for (int i = 0; i < 20000; ++i) {
        const int decimali = cifre(g);
        double v = std::pow(10.0, scala(g)) * (i % 2 ? -1 : 1);
        // Every third value is moved onto a tie: 3.7 with two decimals becomes 370.5 / 100 =
        // 3.705. The last factor then shifts it by -2 to +2 epsilons, around the point where
        // rounding on bits and on digits part ways.
        if (i % 3 == 0) // a tie of the decimal digits, give or take its last bits
            v = (std::round(v * std::pow(10.0, decimali)) + 0.5) / std::pow(10.0, decimali)
                * (1 + (i % 5 - 2) * std::numeric_limits<double>::epsilon());
        // Exact equality on purpose: a difference in the last bit already counts as a failure.
        EXPECT_EQ(ArrotondaMezzoSu(v, decimali), ArrotondaDecimali(v, decimali)) << v << " " << decimali;
    }
    // Half to even for whole numbers and currency.
    EXPECT_EQ(ArrotondaIntero(2.5), 2);
    // The tie goes to the even neighbour, so 2.5 falls to 2 and 3.5 rises to 4.
    EXPECT_EQ(ArrotondaIntero(3.5), 4);
    EXPECT_EQ(ArrotondaIntero(-2.5), -2);
    EXPECT_EQ(ArrotondaIntero(0.5), 0);
    EXPECT_EQ(ArrotondaIntero(2.51), 3);
    // Eighths are exact in binary, so these are true ties: 0.125 goes to the even 0.12 and 0.375
    // to the even 0.38.
    EXPECT_DOUBLE_EQ(ArrotondaPari(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(ArrotondaPari(0.375, 2), 0.38);
    EXPECT_DOUBLE_EQ(ArrotondaPari(-0.125, 2), -0.12);
    EXPECT_DOUBLE_EQ(ArrotondaPari(2.675, 2), 2.67);
    // The values above that round up through a mask stay down here.
    EXPECT_DOUBLE_EQ(ArrotondaPari(10.125, 2), 10.12);
    EXPECT_DOUBLE_EQ(ArrotondaPari(1.005, 2), 1.0);
    EXPECT_EQ(ArrotondaIntero(10.5), 10);
    EXPECT_DOUBLE_EQ(ArrotondaPari(2.5, 0), 2);
    EXPECT_DOUBLE_EQ(ArrotondaPari(1234.5678, 3), 1234.568);
    // In ten-thousandths 0.03125 is 312.5, which goes to the even 312, and 0.03135 is 313.5, which
    // goes to 314; the remainder checks that final 4.
    EXPECT_EQ(Valuta::daDouble(0.03125).grezzo(), 312);
    EXPECT_EQ(Valuta::daDouble(0.03135).grezzo() % 10, 4);
}

TEST(FormattaImporto, DecimaliDaValutaPrezzoOImporti)
{
    // Amounts get two decimals and prices three, so the text shows which setting was used.
    DecimaliAzienda d(2, 3, 3, 6);
    const Valuta v = *Valuta::daTesto(QStringLiteral("1234.56"));
    EXPECT_EQ(FormattaImporto(v), QStringLiteral("1.234,56"));
    EXPECT_EQ(FormattaImporto(v, {}, true), QStringLiteral("1.234,560"));
    // A code made of blanks counts as no currency, so the price flag still decides.
    EXPECT_EQ(FormattaImporto(v, QStringLiteral("   "), true), QStringLiteral("1.234,560"));
    EXPECT_EQ(FormattaImporto(v, QStringLiteral("JPY")), QStringLiteral("1.235"));
    // Decimals below zero give the same text as none: 1234.56 becomes 1.235.
    EXPECT_EQ(FormattaImporto(v, QStringLiteral("NEG")), QStringLiteral("1.235"));
    // A currency not in its table takes the amount decimals, also with the price flag.
    EXPECT_EQ(FormattaImporto(v, QStringLiteral("XYZ"), true), QStringLiteral("1.234,56"));
    EXPECT_EQ(FormattaImporto(*Valuta::daTesto(QStringLiteral("10.125"))), QStringLiteral("10,13"));
    EXPECT_EQ(FormattaImporto(*Valuta::daTesto(QStringLiteral("-0.004"))), QStringLiteral("0,00"));
    // The largest amount the type holds. Near this size a double moves in steps of 0.125 and could
    // not carry the 58 cents, so the digits have to come from the integer.
    EXPECT_EQ(FormattaImporto(Valuta::daGrezzo(9223372036854775807LL), QStringLiteral("EUR")),
              QStringLiteral("922.337.203.685.477,58"));
    EXPECT_DOUBLE_EQ(ArrotondaImporto(*Valuta::daTesto(QStringLiteral("10.126"))), 10.13);
}

TEST(FormattaNumeri, FunzioniDellaTabella)
{
    DecimaliAzienda d(2, 2, 3, 6);
    EXPECT_EQ(FormattaNumero(0), QStringLiteral("0,00"));
    EXPECT_EQ(FormattaNumero(1234567.5, 0), QStringLiteral("1.234.568"));
    EXPECT_EQ(FormattaQuantita(2), QStringLiteral("2,000"));
    EXPECT_EQ(FormattaQuantita(2, 1), QStringLiteral("2,0"));
    EXPECT_EQ(FormattaCambio(1.1), QStringLiteral("1,100000"));
    // Zero, null and empty text all give an empty text; other integers are written without
    // thousands separators, as 12345 shows.
    EXPECT_EQ(FormattaInteroOVuoto(0), QString());
    EXPECT_EQ(FormattaInteroOVuoto(QVariant()), QString());
    EXPECT_EQ(FormattaInteroOVuoto(QString()), QString());
    EXPECT_EQ(FormattaInteroOVuoto(12), QStringLiteral("12"));
    EXPECT_EQ(FormattaInteroOVuoto(12345), QStringLiteral("12345"));
    EXPECT_EQ(NumeroInTestoPunto(1234.5), QStringLiteral("1234.50000000"));
    // Trims and turns commas into points, no more: the thousands point stays and 1.234.5 is not a
    // number. ConvertiInNumero on the next line removes that point and gives 1234.5.
    EXPECT_EQ(VirgolaInPunto(QStringLiteral(" 1.234,5 ")), QStringLiteral("1.234.5"));
    EXPECT_EQ(ConvertiInNumero(QStringLiteral("1.234,5")), QStringLiteral("1234.5"));
    EXPECT_EQ(ConvertiInNumero(QVariant()), QStringLiteral("0"));
    EXPECT_EQ(ConvertiInNumero(-0.25), QStringLiteral("-0.25"));
    EXPECT_DOUBLE_EQ(ArrotondaDecimali(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(ArrotondaDecimali(2.5, 0), 3);
    EXPECT_EQ(MascheraDecimali(0), QStringLiteral("###,###,###,##0"));
    EXPECT_EQ(MascheraDecimali(3), QStringLiteral("###,###,###,##0.000"));
    EXPECT_EQ(MascheraDecimaliOpzionali(0), QStringLiteral("###,###,###,###"));
    EXPECT_EQ(MascheraDecimaliOpzionali(2), QStringLiteral("###,###,###,###.##"));
}

// These numbers have sixteen digits, and a text cut at fifteen would read back as a different
// number.
TEST(FormattaNumeri, TestoNumeroSiRileggeUguale)
{
    EXPECT_EQ(TestoNumero(1234567.123456789), QStringLiteral("1234567,123456789"));
    EXPECT_EQ(ConvertiInNumero(1234567.123456789), QStringLiteral("1234567.123456789"));
    EXPECT_EQ(NumeroInTestoPunto(12345678.12345678), QStringLiteral("12345678.12345678"));
    EXPECT_DOUBLE_EQ(ArrotondaMezzoSu(0.145 * 3, 2), 0.44);
    // Any number from 10 on has room for all its digits in fifteen decimals.
    std::mt19937_64 g(20261214);
    std::uniform_real_distribution<double> dist(10.0, 1e12);
    for (int i = 0; i < 2000; ++i) {
        const double x = dist(g);
        const QString t = TestoNumero(x);
        // Compared without tolerance, and a refused text fails too, since an empty optional is not
        // equal to a number.
        ASSERT_EQ(TestoInNumero(t), x) << t.toStdString();
        ASSERT_EQ(TestoInNumero(TestoNumero(-x)), -x) << t.toStdString();
    }
}

// One text read by two functions: TestoInNumero, which refuses what is not wholly a number, and
// NumNullToZero, which gives a value for any of these texts.
struct CasoNumero
{
    const char *nome;
    const char *testo;
    std::optional<double> regionale;
    double numNullToZero;
};

class NumeriDigitati : public testing::TestWithParam<CasoNumero>
{};

TEST_P(NumeriDigitati, LettiSenzaEccezioni)
{
    const auto &c = GetParam();
    const QString t = QString::fromUtf8(c.testo);
    const auto n = TestoInNumero(t);
    // Stops here if one side has a value and the other has none, so both optionals can be read
    // below.
    ASSERT_EQ(n.has_value(), c.regionale.has_value());
    if (n) {
        EXPECT_DOUBLE_EQ(*n, *c.regionale);
    }
    EXPECT_DOUBLE_EQ(NumNullToZero(t), c.numNullToZero);
}

// When the whole text is a number both functions agree, so 1.5 is 15 for both. Otherwise
// NumNullToZero reads as far as it can with the point as decimal: 3.5kg gives 3.5, 1,2,3 stops at
// the first comma with 1, and abc gives 0.
INSTANTIATE_TEST_SUITE_P(
    Tabella,
    NumeriDigitati,
    testing::Values(CasoNumero{"Migliaia", "1.234,5", 1234.5, 1234.5},
                    CasoNumero{"Decimali", "12,50", 12.5, 12.5},
                    CasoNumero{"Negativo", " -3 ", -3.0, -3},
                    CasoNumero{"SoloVirgola", ",5", 0.5, 0.5},
                    // Points are thousands separators wherever they stand, as the regional conversion reads them.
                    CasoNumero{"PuntoComeMigliaia", "1.5", 15.0, 15},
                    CasoNumero{"Vuoto", "", std::nullopt, 0},
                    CasoNumero{"Lettere", "abc", std::nullopt, 0},
                    CasoNumero{"NumeroPoiLettere", "12abc", std::nullopt, 12},
                    CasoNumero{"PuntoDecimaleInTesta", "3.5kg", std::nullopt, 3.5},
                    CasoNumero{"DueVirgole", "1,2,3", std::nullopt, 1},
                    CasoNumero{"VirgolaSola", ",", std::nullopt, 0},
                    CasoNumero{"SegnoSolo", "-", std::nullopt, 0}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(NumeriDigitati, ValoriNonTestuali)
{
    EXPECT_DOUBLE_EQ(NumNullToZero(QVariant()), 0);
    EXPECT_DOUBLE_EQ(NumNullToZero(2.25), 2.25);
    EXPECT_DOUBLE_EQ(NumNullToZero(QVariant::fromValue(Valuta::daIntero(3))), 3);
    // 1234.5678 is 12345678 ten-thousandths, so four decimals are kept exactly.
    EXPECT_EQ(TestoInValuta(QStringLiteral("1.234,5678")), Valuta::daGrezzo(12345678));
    EXPECT_FALSE(TestoInValuta(QStringLiteral("1,2x")).has_value());
}

struct CasoImporto
{
    const char *nome;
    const char *testo;
    std::optional<std::int64_t> decimillesimi; // nullopt: refused
};

class ImportiDigitati : public testing::TestWithParam<CasoImporto>
{};

// Amounts read whole up to the type's limit, refused beyond it: never wrapped, never cut short.
TEST_P(ImportiDigitati, LettiInteriORifiutati)
{
    const auto &c = GetParam();
    const auto v = TestoInValuta(QString::fromUtf8(c.testo));
    // Has to stop the test on a mismatch, because the expected optional is read without a check
    // below.
    ASSERT_EQ(v.has_value(), c.decimillesimi.has_value());
    if (v) {
        EXPECT_EQ(v->grezzo(), *c.decimillesimi);
    }
}

// The largest integer, 9223372036854775807, is 922.337.203.685.477,5807: one ten-thousandth more
// is refused, and so is ,58075, which rounds up to ,5808. A thousand million million would need 10
// to the 19th and does not fit either. Leading zeros do not count towards the limit: the long text
// ending in 001,5 is simply 15000.
INSTANTIATE_TEST_SUITE_P(
    Tabella,
    ImportiDigitati,
    testing::Values(CasoImporto{"QuindiciCifreConPunti", "100.000.000.000.000", 1000000000000000000LL},
                    CasoImporto{"Massimo", "922.337.203.685.477,5807", 9223372036854775807LL},
                    CasoImporto{"MinimoPiuUno", "-922.337.203.685.477,5807", -9223372036854775807LL},
                    CasoImporto{"OltreIlMassimo", "922.337.203.685.477,5808", std::nullopt},
                    CasoImporto{"SediciCifre", "1.000.000.000.000.000", std::nullopt},
                    CasoImporto{"ZeriInTesta", "000.000.000.000.000.001,5", 15000},
                    CasoImporto{"ArrotondamentoOltreIlMassimo", "922.337.203.685.477,58075", std::nullopt}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(ImportiDigitati, DaDoubleMaiAvvolto)
{
    // 1e15 would be 1e19 ten-thousandths, past the limit of about 9.22e18, while the 9e14 accepted
    // below makes 9e18.
    EXPECT_FALSE(Valuta::daDoubleControllato(1e15).has_value());
    EXPECT_FALSE(Valuta::daDoubleControllato(-1e15).has_value());
    EXPECT_FALSE(Valuta::daDoubleControllato(std::numeric_limits<double>::quiet_NaN()).has_value());
    EXPECT_FALSE(Valuta::daDoubleControllato(std::numeric_limits<double>::infinity()).has_value());
    // Without the check the same value gives a zero amount, which a caller cannot tell from a real
    // zero; daDoubleControllato makes the refusal visible.
    EXPECT_EQ(Valuta::daDouble(1e15), Valuta());
    EXPECT_EQ(Valuta::daDoubleControllato(900000000000000.0), Valuta::daIntero(900000000000000));
    EXPECT_EQ(Valuta::daDoubleControllato(-2.5), Valuta::daGrezzo(-25000));
}

// valore may be text, a date, a date with time or null. For what is not a date the two results
// differ: lunga is null, while breve is the value handed back as it came.
struct CasoData
{
    const char *nome;
    QVariant valore;
    QVariant lunga;
    QVariant breve;
};

class Date : public testing::TestWithParam<CasoData>
{};

TEST_P(Date, FormattaDataEBreve)
{
    const auto &c = GetParam();
    EXPECT_EQ(FormattaData(c.valore), c.lunga);
    EXPECT_EQ(FormattaDataBreve(c.valore), c.breve);
}

// Two-digit years go to either century, 24 to 2024 and 85 to 1985. 31/02/2024 has the right shape
// but no such day, so it is treated like abc.
INSTANTIATE_TEST_SUITE_P(
    Tabella,
    Date,
    testing::Values(
        CasoData{"TestoSenzaZeri", QStringLiteral("5/3/2024"), QStringLiteral("05/03/2024"), QStringLiteral("05/03/24")},
        CasoData{"AnnoDueCifre", QStringLiteral("5/3/24"), QStringLiteral("05/03/2024"), QStringLiteral("05/03/24")},
        CasoData{"AnnoNovecento", QStringLiteral("5-3-85"), QStringLiteral("05/03/1985"), QStringLiteral("05/03/85")},
        CasoData{"ConOra",
                 QStringLiteral("05/03/2024 10.30.00"),
                 QStringLiteral("05/03/2024"),
                 QStringLiteral("05/03/24")},
        CasoData{"Iso", QStringLiteral("2024-03-05"), QStringLiteral("05/03/2024"), QStringLiteral("05/03/24")},
        CasoData{"Data", QDate(2024, 3, 5), QStringLiteral("05/03/2024"), QStringLiteral("05/03/24")},
        CasoData{"DataOra",
                 QDateTime(QDate(2024, 12, 31), QTime(23, 59)),
                 QStringLiteral("31/12/2024"),
                 QStringLiteral("31/12/24")},
        CasoData{"Lettere", QStringLiteral("abc"), QVariant(), QStringLiteral("abc")},
        CasoData{"GiornoInesistente", QStringLiteral("31/02/2024"), QVariant(), QStringLiteral("31/02/2024")},
        CasoData{"MascheraVuota", QStringLiteral("__/__/____"), QVariant(), QStringLiteral("__/__/____")},
        CasoData{"Null", QVariant(), QVariant(), QVariant()}),
    [](const auto &i) { return std::string(i.param.nome); });

// Weeks start on Monday and week 1 is the first with at least four days in the year. Days before
// it are week 0, and the last days of December keep counting up.
struct CasoSettimana
{
    const char *nome;
    QDate data;
    int settimana;
};

class Settimane : public testing::TestWithParam<CasoSettimana>
{};

TEST_P(Settimane, NumeroDellAnno)
{
    EXPECT_EQ(GetNumeroSettimana(GetParam().data), GetParam().settimana);
}

// 2021 begins on a Friday, so its first three days are week 0 and Monday 4 January opens week 1.
// 30 December 2024 is 52 whole weeks after Monday 1 January, hence 53, where ISO numbering would
// already say week 1 of the next year.
INSTANTIATE_TEST_SUITE_P(Tabella,
                         Settimane,
                         testing::Values(CasoSettimana{"PrimoGennaioLunedi", QDate(2024, 1, 1), 1},
                                         CasoSettimana{"DomenicaSettimanaUno", QDate(2024, 1, 7), 1},
                                         CasoSettimana{"LunediSettimanaDue", QDate(2024, 1, 8), 2},
                                         CasoSettimana{"FineDicembreCinquantatre", QDate(2024, 12, 30), 53},
                                         CasoSettimana{"VenerdiPrimoGennaio", QDate(2021, 1, 1), 0},
                                         CasoSettimana{"DomenicaTreGennaio", QDate(2021, 1, 3), 0},
                                         CasoSettimana{"LunediQuattroGennaio", QDate(2021, 1, 4), 1},
                                         // 1 January 2020 is a Wednesday: week 1 starts on 30 December 2019.
                                         CasoSettimana{"MercolediPrimoGennaio", QDate(2020, 1, 1), 1},
                                         CasoSettimana{"FineAnnoBisestile", QDate(2020, 12, 31), 53},
                                         CasoSettimana{"GiovediPrimoGennaio", QDate(2015, 1, 4), 1}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST(Date, MesiSettimaneEBisestili)
{
    // An unreadable date gives 0, the same number as the days before week 1.
    EXPECT_EQ(GetNumeroSettimana(QStringLiteral("non una data")), 0);
    EXPECT_EQ(GetNumeroSettimana(QStringLiteral("01/01/2024")), 1);
    EXPECT_EQ(GetNomeMese(1), QStringLiteral("Gennaio"));
    EXPECT_EQ(GetNomeMese(12), QStringLiteral("Dicembre"));
    EXPECT_EQ(GetNomeMese(13), QString());
    EXPECT_EQ(GetNomeMese(0), QString());
    // A month that is not whole gives an empty name, like one outside 1 to 12; it is not rounded.
    EXPECT_EQ(GetNomeMese(2.5), QString());
    EXPECT_TRUE(IsAnnoBisestile(2024));
    EXPECT_FALSE(IsAnnoBisestile(2023));
    // Century years are leap only when divisible by 400, so 1900 is not and 2000 is.
    EXPECT_FALSE(IsAnnoBisestile(1900));
    EXPECT_TRUE(IsAnnoBisestile(2000));
    EXPECT_EQ(TestoOra(QTime(9, 5, 7)), QStringLiteral("9.05.07"));
    const QDateTime dt(QDate(2024, 3, 5), QTime(9, 7, 2));
    EXPECT_EQ(FormattaDataMaschera(dt, QStringLiteral("dd/mm/yyyy")), QStringLiteral("05/03/2024"));
    EXPECT_EQ(FormattaDataMaschera(dt, QStringLiteral("yyyymmdd")), QStringLiteral("20240305"));
    EXPECT_EQ(FormattaDataMaschera(dt, QStringLiteral("d mmmm yy")), QStringLiteral("5 marzo 24"));
    // mm is the month after a day but the minutes after hh: here 07 is the minute, while in
    // dd/mm/yyyy above it gave 03. The nn of the next mask means minutes by itself.
    EXPECT_EQ(FormattaDataMaschera(dt, QStringLiteral("dd-mmm hh:mm:ss")), QStringLiteral("05-mar 09:07:02"));
    EXPECT_EQ(FormattaDataMaschera(dt, QStringLiteral("h.nn")), QStringLiteral("9.07"));
    EXPECT_EQ(FormattaDataMaschera(QDateTime(), QStringLiteral("dd")), QString());
    EXPECT_EQ(TestoInOra(QStringLiteral("9.05.07")), QTime(9, 5, 7));
    EXPECT_FALSE(TestoInOra(QStringLiteral("25.00")).isValid());
}

TEST(Date, CompletaAnnoData)
{
    // A fixed day, so the year filled in does not depend on when the test runs.
    const QDate oggi(2026, 6, 15);
    struct
    {
        const char *prima;
        const char *dopo;
    } casi[] = {
        {"01/02/24__", "01/02/2024"},
        {"01/02/____", "01/02/2026"},
        {"01/02/2023", "01/02/2023"},
        {"__/__/____", "__/__/____"},
        {"31/02/____", "31/02/____"},
        {"29/02/____", "29/02/____"}, // 2026 has no 29 February
    };
    for (const auto &c : casi) {
        QString t = QString::fromLatin1(c.prima);
        // Works on the text in place. A year of two digits gets its century and a blank one the
        // year of oggi; a text that would not make a real date is left as it was, underscores
        // included.
        CompletaAnnoData(t, oggi);
        EXPECT_EQ(t, QString::fromLatin1(c.dopo)) << c.prima;
    }
}

// sei and tre are the results at six and three digits, empty for null, zero and text that is not a
// number.
struct CasoCodice
{
    const char *nome;
    QVariant valore;
    const char *sei;
    const char *tre;
};

class Codici : public testing::TestWithParam<CasoCodice>
{};

TEST_P(Codici, RiempitiDiZeri)
{
    const auto &c = GetParam();
    EXPECT_EQ(FormattaCodice6Cifre(c.valore), QString::fromLatin1(c.sei));
    EXPECT_EQ(FormattaCodice3Cifre(c.valore), QString::fromLatin1(c.tre));
    // Held to the same expectations as the function above, so a change to one of the two shows up
    // here.
    EXPECT_EQ(FormattaCodice3CifreBis(c.valore), QString::fromLatin1(c.tre));
}

// The width is a minimum: 1234567 is returned whole even where three digits are asked for.
INSTANTIATE_TEST_SUITE_P(Tabella,
                         Codici,
                         testing::Values(CasoCodice{"Numero", 42, "000042", "042"},
                                         CasoCodice{"Testo", QStringLiteral("42"), "000042", "042"},
                                         CasoCodice{"Zero", 0, "", ""},
                                         CasoCodice{"Null", QVariant(), "", ""},
                                         CasoCodice{"Lettere", QStringLiteral("ABC"), "", ""},
                                         CasoCodice{"PiuLungo", 1234567, "1234567", "1234567"}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST(Codici, TestoECampoCliente)
{
    EXPECT_EQ(FormattaCodice6CifreTesto(QStringLiteral("42")), QStringLiteral("000042"));
    EXPECT_EQ(FormattaCodice6CifreTesto(QStringLiteral(" 42 ")), QStringLiteral("000042"));
    // Unlike FormattaCodice6Cifre, which gives an empty text for letters, this one returns them
    // unchanged.
    EXPECT_EQ(FormattaCodice6CifreTesto(QStringLiteral("ABC")), QStringLiteral("ABC"));
    EXPECT_EQ(FormattaCodice6CifreTesto(QString()), QString());
    QString campo = QStringLiteral("7");
    FormattaCodiceCliente(campo);
    EXPECT_EQ(campo, QStringLiteral("000007"));
    // A zero code empties the caller's field instead of becoming 000000.
    campo = QStringLiteral("0");
    FormattaCodiceCliente(campo);
    EXPECT_EQ(campo, QString());
}

struct CasoAllinea
{
    const char *nome;
    // Takes the text by reference because the function also trims the caller's string, besides
    // returning the aligned one.
    QString (*funzione)(QString &, int);
    const char *testo;
    int larghezza;
    const char *atteso;
};

class Allineamenti : public testing::TestWithParam<CasoAllinea>
{};

TEST_P(Allineamenti, LarghezzaFissaEVariabileRifilata)
{
    const auto &c = GetParam();
    QString t = QString::fromLatin1(c.testo);
    EXPECT_EQ(c.funzione(t, c.larghezza), QString::fromLatin1(c.atteso));
    // The caller's text must end up trimmed but neither padded nor cut, so this has to come after
    // the call.
    EXPECT_EQ(t, TrimSpazi(QString::fromLatin1(c.testo)));
}

// Texts too long lose their right end under right alignment too: abcdef at 5 gives abcde. When
// centring, the odd space goes to the right: ab at 5 has three to spare, one before and two after.
// Trimming takes spaces but not tabs, and a negative width gives an empty text.
INSTANTIATE_TEST_SUITE_P(
    Tabella,
    Allineamenti,
    testing::Values(CasoAllinea{"SinistraRifilata", AllineaTestoSinistra, "  abc ", 5, "abc  "},
                    CasoAllinea{"SinistraTagliata", AllineaTestoSinistra, "abcdef", 5, "abcde"},
                    CasoAllinea{"DestraRiempita", AllineaTestoDestra, "abc", 5, "  abc"},
                    CasoAllinea{"DestraTagliataDaSinistra", AllineaTestoDestra, "abcdef", 5, "abcde"},
                    CasoAllinea{"CentroDispariADestra", AllineaTestoCentro, "ab", 5, " ab  "},
                    CasoAllinea{"CentroPari", AllineaTestoCentro, "ab", 6, "  ab  "},
                    CasoAllinea{"CentroTagliato", AllineaTestoCentro, "abcdefg", 5, "abcde"},
                    CasoAllinea{"TabulazioneNonRifilata", AllineaTestoSinistra, "\tab", 4, "\tab "},
                    CasoAllinea{"LarghezzaNegativa", AllineaTestoDestra, " abc", -1, ""}),
    [](const auto &i) { return std::string(i.param.nome); });

struct CasoRighe
{
    const char *nome;
    const char *testo;
    int larghezza;
    // Chooses DividiTestoInRigheBis, which also breaks a text that already fits the width.
    bool bis;
    const char *atteso;
};

class DivisioneRighe : public testing::TestWithParam<CasoRighe>
{};

TEST_P(DivisioneRighe, RigheDellaLarghezza)
{
    const auto &c = GetParam();
    QString t = QString::fromLatin1(c.testo);
    const QString r = c.bis ? DividiTestoInRigheBis(t, c.larghezza) : DividiTestoInRighe(t, c.larghezza);
    EXPECT_EQ(r, QString::fromLatin1(c.atteso));
}

// Lines follow one another without a newline, each but the last filled to the width. At 5, ab cd
// ef breaks at the space in its first five characters, giving ab and three spaces; the rest, cd
// ef, breaks likewise. A word with no space is cut at the width. A space that opens a line is no
// place to break, so at 4 the second line of abcd efgh is a space and efg.
INSTANTIATE_TEST_SUITE_P(Tabella,
                         DivisioneRighe,
                         testing::Values(CasoRighe{"SpaziInMezzo", "ab cd ef", 5, false, "ab   cd   ef"},
                                         CasoRighe{"ParolaTagliata", "abcdefghij", 5, false, "abcdefghij"},
                                         CasoRighe{"CortoInvariato", "ab de", 5, false, "ab de"},
                                         CasoRighe{"BisSpezzaAncheIlCorto", "ab de", 5, true, "ab   de"},
                                         CasoRighe{"BisLungoEsatto", "abcde", 5, true, "abcde"},
                                         CasoRighe{"SpazioInTestaNonSpezza", "abcd efgh", 4, false, "abcd efgh"},
                                         CasoRighe{"SpazioInCoda", "abcd efghi", 5, false, "abcd efghi"},
                                         CasoRighe{"Vuoto", "", 5, true, ""}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST(DivisioneRighe, CapoRigaInSpazi)
{
    QString t = QStringLiteral("ab\r\ncd ef");
    EXPECT_EQ(DividiTestoInRighe(t, 5, true), QStringLiteral("ab   cd   ef"));
    // Carriage return and line feed become one space each in the caller's text, hence the two
    // spaces after ab.
    EXPECT_EQ(t, QStringLiteral("ab  cd ef"));
    // Without the flag the newline stays; at five characters the text also fits the width and
    // comes back unchanged.
    QString senza = QStringLiteral("ab\ncd");
    EXPECT_EQ(DividiTestoInRighe(senza, 5), QStringLiteral("ab\ncd"));
}

TEST(Cambi, ZeroDiventaUnoAncheNelChiamante)
{
    // The rate goes in by reference: a zero is treated as 1 and written back, so it must be set to
    // zero again before each call that tests this.
    double cambio = 0;
    EXPECT_EQ(DividiImportoPerCambio(Valuta::daIntero(100), cambio), Valuta::daIntero(100));
    EXPECT_EQ(cambio, 1);
    cambio = 0;
    EXPECT_EQ(MoltiplicaImportoPerCambio(Valuta::daIntero(100), cambio), Valuta::daIntero(100));
    EXPECT_EQ(cambio, 1);
    cambio = 3;
    // 100 / 3 is 33.3333 at four decimals, held as 333333 ten-thousandths.
    EXPECT_EQ(DividiImportoPerCambio(Valuta::daIntero(100), cambio), Valuta::daGrezzo(333333));
    cambio = 0;
    EXPECT_DOUBLE_EQ(DividiDoublePerCambio(5, cambio), 5);
    EXPECT_EQ(cambio, 1);
    cambio = 0;
    EXPECT_DOUBLE_EQ(MoltiplicaDoublePerCambio(5, cambio), 5);
    EXPECT_EQ(cambio, 1);
    // The first argument is the whole and the second the part, so 50 of 200 is 25; a whole of zero
    // gives 0 and no division.
    EXPECT_FLOAT_EQ(CalcolaPercentuale(Valuta(), Valuta::daIntero(5)), 0);
    EXPECT_FLOAT_EQ(CalcolaPercentuale(Valuta::daIntero(200), Valuta::daIntero(50)), 25);
    EXPECT_DOUBLE_EQ(UnoSeZero(0), 1);
    EXPECT_DOUBLE_EQ(UnoSeZero(-2), -2);
}

// The machine's locale must not change any result.
TEST(Locale, NessunaDipendenzaDalSistema)
{
    // en_US swaps the Italian separators and de_DE has the same ones, so a function leaning on the
    // locale would pass under one and fail under another.
    const char *locali[] = {"C", "en_US.UTF-8", "de_DE.UTF-8"};
    for (const char *l : locali) {
        // Returns null and changes nothing when the system lacks that locale; the round then still
        // tries Qt's default locale, set on the next line.
        std::setlocale(LC_ALL, l);
        QLocale::setDefault(QLocale(QString::fromLatin1(l)));
        EXPECT_EQ(FormattaNumero(1234.5), QStringLiteral("1.234,50")) << l;
        EXPECT_EQ(TestoInNumero(QStringLiteral("1.234,5")), 1234.5) << l;
        EXPECT_EQ(FormattaData(QDate(2024, 3, 5)), QVariant(QStringLiteral("05/03/2024"))) << l;
        EXPECT_EQ(TestoInData(QStringLiteral("05/03/2024")), QDate(2024, 3, 5)) << l;
        EXPECT_EQ(NumeroInTestoPunto(0.5), QStringLiteral("0.50000000")) << l;
    }
    // Both settings belong to the whole process and would otherwise carry over into tests run
    // after this one.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
}

} // namespace
