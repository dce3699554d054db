/*
 * Checks the conversions, formatting, key filters and date checks behind the fields without
 * building any widget: a field is just a string or a StatoCampo. Parameterised suites send each
 * row of a table through one test body, and the single tests cover sequences in which one call
 * depends on the one before. Beeps and messages are read from AvvisiScriptati. Date checks receive
 * a fixed day, so completed years do not depend on the clock.
 */
#include "controls/ConversioniCampi.h"
#include "controls/VerificaDate.h"
#include "support/AvvisiScriptati.h"

#include <gtest/gtest.h>

#include "StampaQt.h"

namespace {

// The name becomes part of the test name, so it must be unique in the table and hold only letters,
// digits and underscores. The whole-number result has its own field because it is rounded.
struct CasoNumero
{
    const char *nome;
    QVariant valore;
    double atteso;
    qint64 lungo;
};

class Conversioni : public testing::TestWithParam<CasoNumero>
{};

TEST_P(Conversioni, NullSicure)
{
    const auto &c = GetParam();
    EXPECT_DOUBLE_EQ(DblNullToZero(c.valore), c.atteso);
    EXPECT_DOUBLE_EQ(MyCdbl(c.valore), c.atteso);
    EXPECT_FLOAT_EQ(SngNullToZero(c.valore), float(c.atteso));
    EXPECT_EQ(LngNullToZero(c.valore), c.lungo);
}

// Null, empty and non-numeric values all give 0, and "12abc" gives its leading 12. In "1.234,56"
// the point groups thousands and the comma starts the decimals, giving 1234.56, or 1235 as a whole
// number. Exact halves go to the even neighbour: 2,5 becomes 2 and 3,5 becomes 4.
INSTANTIATE_TEST_SUITE_P(Valori,
                         Conversioni,
                         testing::Values(CasoNumero{"Null", QVariant(QMetaType(QMetaType::QString)), 0, 0},
                                         CasoNumero{"Vuoto", QVariant(), 0, 0},
                                         CasoNumero{"TestoVuoto", QString(), 0, 0},
                                         CasoNumero{"Lettere", QStringLiteral("abc"), 0, 0},
                                         CasoNumero{"Migliaia", QStringLiteral("1.234,56"), 1234.56, 1235},
                                         CasoNumero{"Iniziale", QStringLiteral("12abc"), 12, 12},
                                         CasoNumero{"MezzoPari", QStringLiteral("2,5"), 2.5, 2},
                                         CasoNumero{"MezzoDispari", QStringLiteral("3,5"), 3.5, 4},
                                         CasoNumero{"Numero", 7.25, 7.25, 7}),
                         [](const testing::TestParamInfo<CasoNumero> &i) { return std::string(i.param.nome); });

TEST(ConversioniTesto, TrimENumeri)
{
    EXPECT_EQ(StrTrimTesto(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(StrTrimTesto(QStringLiteral("  ab ")), QStringLiteral("ab"));
    // A null value gives no text at all, which callers can tell apart from an empty string.
    EXPECT_FALSE(StrTrimTesto(QVariant(QMetaType(QMetaType::QString))).has_value());
    // Unlike StrTrimTesto, which writes 12.5 with a comma, this one writes it with a point.
    EXPECT_EQ(StrTrimVar(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(StrTrimVar(7), QStringLiteral("7"));
    EXPECT_EQ(StrTrimVar(-3), QStringLiteral("-3"));
    // A variant without a value counts as zero, while an empty or non-numeric string gives no
    // result.
    EXPECT_EQ(StrTrimVar(QVariant()), QStringLiteral("0"));
    EXPECT_FALSE(StrTrimVar(QString()).has_value());
    EXPECT_FALSE(StrTrimVar(QStringLiteral("abc")).has_value());
    // The raw value is the amount times 10000, rounded: 1234,56789 gives 12345678,9 and so
    // 12345679.
    EXPECT_EQ(MyCcur(QStringLiteral("1.234,56789")).grezzo(), 12345679);
    // The trailing letter changes the reading: 12340 is 1.234 times 10000, so here the point is
    // the decimal mark and reading stops at the comma.
    EXPECT_EQ(MyCcur(QStringLiteral("1.234,5x")).grezzo(), 12340);
}

TEST(ConversioniTesto, CifreEArrotondamenti)
{
    EXPECT_FALSE(ContieneNonCifre(QString()));
    EXPECT_FALSE(ContieneNonCifre(QStringLiteral("0012")));
    EXPECT_TRUE(ContieneNonCifre(QStringLiteral("12A")));
    EXPECT_FALSE(NonNumerico(QStringLiteral("1.234,5")));
    EXPECT_TRUE(NonNumerico(QStringLiteral("12-3")));
    EXPECT_EQ(ArrotondaEccesso(2), 2);
    // Rounding up ignores a tiny excess: 0.00001 over 2 stays 2, while 0.0001 over gives 3. Up
    // means towards the larger number, so -2.5 becomes -2.
    EXPECT_EQ(ArrotondaEccesso(2.00001), 2);
    EXPECT_EQ(ArrotondaEccesso(2.0001), 3);
    EXPECT_EQ(ArrotondaEccesso(-2.5), -2);
    EXPECT_EQ(ArrotondaEccesso(QString()), 0);
}

// With no limit given, values from -100 to 100 are accepted, ends included. A given limit is
// itself refused: with 900, "899,99" passes and "900" does not.
struct CasoPercentuale
{
    const char *testo;
    std::optional<double> limite;
    const char *formattato;
    bool errore;
};

class Percentuale : public testing::TestWithParam<CasoPercentuale>
{
protected:
    AvvisiScriptati avvisi;
};

TEST_P(Percentuale, Verifica)
{
    QString t = QString::fromLatin1(GetParam().testo);
    // Starts as the opposite of the expected answer, so the test fails if the function leaves the
    // flag untouched in either case.
    bool errore = !GetParam().errore;
    VerificaPercentuale(t, errore, GetParam().limite);
    // The text is formatted even when it is refused, so "900" is reported as an error and still
    // becomes "900,00".
    EXPECT_EQ(t, QString::fromLatin1(GetParam().formattato));
    EXPECT_EQ(errore, GetParam().errore);
    if (GetParam().errore) {
        ASSERT_EQ(avvisi.voci.size(), 1);
        EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Valore errato."));
        EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Attenzione"));
    }
}

INSTANTIATE_TEST_SUITE_P(Casi,
                         Percentuale,
                         testing::Values(CasoPercentuale{"100", std::nullopt, "100,00", false},
                                         CasoPercentuale{"-100", std::nullopt, "-100,00", false},
                                         CasoPercentuale{"100,01", std::nullopt, "100,01", true},
                                         CasoPercentuale{"-100,01", std::nullopt, "-100,01", true},
                                         CasoPercentuale{"899,99", 900.0, "899,99", false},
                                         CasoPercentuale{"900", 900.0, "900,00", true},
                                         CasoPercentuale{"", std::nullopt, "0,00", false},
                                         CasoPercentuale{"2,5", std::nullopt, "2,50", false}));

struct CasoFiltro
{
    const char *nome;
    // A filter receives the key code by reference and refuses the key by setting it to 0, with one
    // beep; an accepted code stays as it was.
    void (*filtro)(int &);
    int tasto;
    bool passa;
};

class Filtri : public testing::TestWithParam<CasoFiltro>
{
protected:
    AvvisiScriptati avvisi;
};

TEST_P(Filtri, Tasto)
{
    int codice = GetParam().tasto;
    GetParam().filtro(codice);
    EXPECT_EQ(codice, GetParam().passa ? GetParam().tasto : 0);
    EXPECT_EQ(avvisi.beep_, GetParam().passa ? 0 : 1);
}

// The edges matter most here. Backspace (8) passes the digits filter but Return (13) does not. The
// bracket lies between Z and a in the character table, so a single range from A to z would wrongly
// let it in. The accented letter 0xE8 is refused as well.
INSTANTIATE_TEST_SUITE_P(Tasti,
                         Filtri,
                         testing::Values(CasoFiltro{"NumeriCifra", KeyPress_SoloNumeri, '5', true},
                                         CasoFiltro{"NumeriVirgola", KeyPress_SoloNumeri, ',', false},
                                         CasoFiltro{"NumeriMeno", KeyPress_SoloNumeri, '-', false},
                                         CasoFiltro{"NumeriBackspace", KeyPress_SoloNumeri, 8, true},
                                         CasoFiltro{"NumeriInvio", KeyPress_SoloNumeri, 13, false},
                                         CasoFiltro{"LettereA", KeyPress_SoloLettere, 'a', true},
                                         CasoFiltro{"LettereZ", KeyPress_SoloLettere, 'Z', true},
                                         CasoFiltro{"LettereCifra", KeyPress_SoloLettere, '5', false},
                                         CasoFiltro{"LettereParentesi", KeyPress_SoloLettere, '[', false},
                                         CasoFiltro{"LettereAccentata", KeyPress_SoloLettere, 0xE8, false},
                                         CasoFiltro{"LettereNumeriCifra", KeyPress_LettereNumeri, '7', true},
                                         CasoFiltro{"LettereNumeriPunto", KeyPress_LettereNumeri, '.', false}),
                         [](const testing::TestParamInfo<CasoFiltro> &i) { return std::string(i.param.nome); });

TEST(FiltroNegativo, MenoSoloInTesta)
{
    AvvisiScriptati avvisi;
    StatoCampo c;
    c.testo = QStringLiteral("12");
    int codice = '-';
    KeyPress_NumeroNegativo(c, codice);
    EXPECT_EQ(codice, '-');
    // With the cursor after the first digit the minus is no longer at the head, so the same key
    // that was accepted before is now refused.
    c.selStart = 1;
    KeyPress_NumeroNegativo(c, codice);
    EXPECT_EQ(codice, 0);
    c.testo = QStringLiteral("-12");
    c.selStart = 0;
    // The refusal above left 0 in the code, so the key is set again. This time the cursor is at
    // the head, but the text already has a minus.
    codice = '-';
    KeyPress_NumeroNegativo(c, codice);
    EXPECT_EQ(codice, 0);
}

TEST(CampoSalvatoTest, InvariatoUnaSolaVolta)
{
    CampoSalvato::salva(QStringLiteral("txtCodice"), QStringLiteral("001"));
    // A match uses up the saved value, so the same question asked again gets false until the value
    // is saved once more.
    EXPECT_TRUE(CampoSalvato::CampoInvariato(QStringLiteral("txtCodice"), QStringLiteral("001")));
    EXPECT_FALSE(CampoSalvato::CampoInvariato(QStringLiteral("txtCodice"), QStringLiteral("001")));
    CampoSalvato::salva(QStringLiteral("txtCodice"), QStringLiteral("001"));
    EXPECT_FALSE(CampoSalvato::CampoInvariato(QStringLiteral("txtCodice"), QStringLiteral("002")));
    CampoSalvato::salva(QStringLiteral("txtCodice"), QStringLiteral("001"));
    // After clearing, even the name and value just saved no longer match.
    CampoSalvato::AzzeraValoreCampoSalvato();
    EXPECT_FALSE(CampoSalvato::CampoInvariato(QStringLiteral("txtCodice"), QStringLiteral("001")));
}

TEST(InteroDigitato, MigliaiaMentreSiScrive)
{
    StatoCampo c;
    c.testo = QStringLiteral("12345");
    c.selStart = 5;
    KeyPress_Intero(c);
    EXPECT_EQ(c.testo, QStringLiteral("12.345"));
    // The cursor was after five digits; the point added to its left moves it to 6, so it stays
    // after the same digit.
    EXPECT_EQ(c.selStart, 6);
    // This is what remains of "1.234" when its first digit is deleted: the point left at the front
    // is dropped.
    c.testo = QStringLiteral(".234");
    c.selStart = 0;
    KeyPress_Intero(c);
    EXPECT_EQ(c.testo, QStringLiteral("234"));
    QString vuoto = QStringLiteral("   ");
    LostFocus_Intero(vuoto);
    EXPECT_EQ(vuoto, QStringLiteral("0"));
}

struct CasoData
{
    const char *nome;
    const char *testo;
    bool valida;
    const char *dopo;
};

class Date : public testing::TestWithParam<CasoData>
{};

// Stands for the current day, so a date typed without a year is completed with 2026 whenever the
// tests run.
const QDate oggi(2026, 6, 15);

TEST_P(Date, VerificaData)
{
    QString t = QString::fromLatin1(GetParam().testo);
    EXPECT_EQ(VerificaDate::VerificaData(t, oggi), GetParam().valida);
    EXPECT_EQ(t, QString::fromLatin1(GetParam().dopo));
}

// An empty mask is valid and stays empty. The year "25" becomes 2025, and a missing year is taken
// from the fixed day. Refused dates keep their text, so the user can correct what was typed; 29
// February passes because 2024 is a leap year.
INSTANTIATE_TEST_SUITE_P(Testi,
                         Date,
                         testing::Values(CasoData{"Vuota", "__/__/____", true, "__/__/____"},
                                         CasoData{"AnnoDueCifre", "12/03/25__", true, "12/03/2025"},
                                         CasoData{"SenzaAnno", "12/03/____", true, "12/03/2026"},
                                         CasoData{"TrentunoFebbraio", "31/02/2024", false, "31/02/2024"},
                                         CasoData{"GiornoImpossibile", "45/01/2024", false, "45/01/2024"},
                                         CasoData{"Bisestile", "29/02/2024", true, "29/02/2024"}),
                         [](const testing::TestParamInfo<CasoData> &i) { return std::string(i.param.nome); });

TEST(DateCampo, VerificheLeggere)
{
    QString t = QStringLiteral("01/03/2024");
    EXPECT_TRUE(VerificaDate::VerificaDataCampo(t, oggi));
    EXPECT_EQ(t, QStringLiteral("01/03/2024"));
    t = QStringLiteral("12/03/____");
    EXPECT_TRUE(VerificaDate::VerificaDataCampo(t, oggi));
    EXPECT_EQ(t, QStringLiteral("12/03/2026"));
    t = QStringLiteral("99/99/9999");
    EXPECT_FALSE(VerificaDate::VerificaDataCampo(t, oggi));
    t = QStringLiteral("09.30");
    EXPECT_TRUE(VerificaDate::VerificaOra(t));
    EXPECT_EQ(t, QStringLiteral("09.30"));
    t = QStringLiteral("25.00");
    EXPECT_FALSE(VerificaDate::VerificaOra(t));
    // An empty time mask is accepted, as an empty date is.
    t = QStringLiteral("__.__");
    EXPECT_TRUE(VerificaDate::VerificaOra(t));
    // The second argument chooses what an empty mask stands for: 1 gives the first day of 1900, 2
    // the last day of 2999, and 0 the day passed in. Text that is not a date gives no result.
    EXPECT_EQ(VerificaDate::DataDaTesto(QStringLiteral("__/__/____"), 1, oggi), QDate(1900, 1, 1));
    EXPECT_EQ(VerificaDate::DataDaTesto(QStringLiteral("__/__/____"), 2, oggi), QDate(2999, 12, 31));
    EXPECT_EQ(VerificaDate::DataDaTesto(QStringLiteral("__/__/____"), 0, oggi), oggi);
    EXPECT_FALSE(VerificaDate::DataDaTesto(QStringLiteral("abc"), 0, oggi).has_value());
}

} // namespace
