/*
 * Checks the pure code rules: control characters of tax codes, VAT numbers, bank coordinates and
 * barcodes, then small text filters, VAT series, address building and a five-place summary. Nearly
 * all cases are fixed inputs with known answers and need no database. Several functions change an
 * argument passed by reference, so those tests check the argument as well as the result.
 */
#include "core/ControlliCodici.h"
#include "core/Ambiente.h"
#include "support/AvvisiScriptati.h"
#include "support/DbTest.h"

#include <gtest/gtest.h>

namespace {

struct CasoCf
{
    // Becomes part of the test name, so GoogleTest needs it unique and made of letters, digits or
    // underscores.
    const char *nome;
    const char *codice;
    bool valido;
};

class CodiceFiscale : public testing::TestWithParam<CasoCf>
{};

TEST_P(CodiceFiscale, CarattereDiControllo)
{
    // Must exist before the call, so that voci can show that a plain wrong code is refused without
    // any message.
    AvvisiScriptati avvisi;
    EXPECT_EQ(VerificaCodiceFiscale(QString::fromLatin1(GetParam().codice)), GetParam().valido);
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

// RSSMRA80A01H501U adds up to 61 on odd places and 37 on even ones; 98 mod 26 = 20, which is U. In
// the Omocodia case the last digit 1 becomes M, worth 18 instead of 0 on an odd place: 116 mod 26
// = 12, hence the final M. Empty or blank input passes as valid. The prefix Tabella keeps this
// suite's name apart from the plain TEST below.
INSTANTIATE_TEST_SUITE_P(Tabella,
                         CodiceFiscale,
                         testing::Values(CasoCf{"Valido", "RSSMRA80A01H501U", true},
                                         CasoCf{"Minuscole", "rssmra80a01h501u", true},
                                         CasoCf{"SpaziAttorno", "  RSSMRA80A01H501U ", true},
                                         CasoCf{"Omocodia", "RSSMRA80A01H50MM", true},
                                         CasoCf{"ControlloErrato", "RSSMRA80A01H501X", false},
                                         CasoCf{"Vuoto", "", true},
                                         CasoCf{"SoloSpazi", "   ", true},
                                         CasoCf{"Quindici", "RSSMRA80A01H501", false},
                                         CasoCf{"Diciassette", "RSSMRA80A01H501UU", false},
                                         CasoCf{"CifraNeiPrimiSei", "RSS1RA80A01H501U", false},
                                         CasoCf{"CodiceDiSocieta", "01234567897", false},
                                         CasoCf{"SimboloInPosizionePari", "RSSMRA80A01H5*1U", false}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST(CodiceFiscale, SimboloInPosizioneDispariAvvisa)
{
    AvvisiScriptati avvisi;
    // The asterisk is on place 13, an odd one. There the symbol gives a message as well as false,
    // while the table's case with it on place 14 is refused silently.
    EXPECT_FALSE(VerificaCodiceFiscale(QStringLiteral("RSSMRA80A01H*01U")));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(avvisi.voci[0].testo.startsWith(
        QStringLiteral("Errore durante la verifica del codice fiscale 'RSSMRA80A01H*01U'\n")));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Metodo VerificaCodiceFiscale"));
    EXPECT_EQ(avvisi.voci[0].icona, Avvisi::Icona::Informazione);
}

TEST(PartitaIva, CifraDiControllo)
{
    // For 0123456789 the odd places add up to 20 and the doubled even places, less 9 when above 9,
    // to 23. The total 43 needs 7 to reach 50, so 01234567897 is valid and the same number ending
    // in 0 is not. Blanks around are ignored and an empty number is accepted.
    struct
    {
        const char *pi;
        bool valida;
    } casi[] = {
        {"01234567897", true},
        {"07643520567", true},
        {"  07643520567 ", true},
        {"", true},
        {"01234567890", false},
        {"0123456789", false},
        {"012345678970", false},
        {"0123456789A", false},
        {"0764352056-", false},
    };
    for (const auto &c : casi)
        EXPECT_EQ(VerificaPartitaIva(QString::fromLatin1(c.pi)), c.valida) << c.pi;
}

TEST(CoordinateBancarie, CinBbanEIban)
{
    // IT60 X054 2811 1010 0000 0123 456, the published example of an Italian IBAN.
    EXPECT_EQ(CalcolaCarattereCIN(QStringLiteral("05428"), QStringLiteral("11101"), QStringLiteral("000000123456")),
              QLatin1Char('X'));
    // The parts are normalised first: 5428 is padded to five digits, and the account loses its
    // dash and blank and is padded to twelve, so the letter is the same as above.
    EXPECT_EQ(CalcolaCarattereCIN(QStringLiteral("5428"), QStringLiteral("11101"), QStringLiteral("123-456 ")),
              QLatin1Char('X'));
    EXPECT_EQ(ComponiBBAN(QStringLiteral("5428"), QStringLiteral("11101"), QStringLiteral("12 34-56")),
              QStringLiteral("X0542811101000000123456"));
    // The check is 98 minus the remainder by 97 of the rearranged number: here 98 - 38 = 60.
    EXPECT_EQ(CalcolaCheckIBAN(QStringLiteral("X0542811101000000123456"), QStringLiteral("IT")), QStringLiteral("IT60"));
    // A check below 10 keeps its leading zero.
    EXPECT_EQ(CalcolaCheckIBAN(QStringLiteral("W0542811101000000000002"), QStringLiteral("IT")), QStringLiteral("IT06"));
    // Small letters in the account read as capitals.
    EXPECT_EQ(ComponiBBAN(QStringLiteral("05428"), QStringLiteral("11101"), QStringLiteral("cc12")),
              ComponiBBAN(QStringLiteral("05428"), QStringLiteral("11101"), QStringLiteral("CC12")));
    // Thirteen characters do not fit the twelve of an account, and the result is empty rather than
    // cut.
    EXPECT_EQ(ComponiBBAN(QStringLiteral("05428"), QStringLiteral("11101"), QStringLiteral("1234567890123")), QString());
}

TEST(CodiciABarre, CifreDiControlloEan)
{
    // The two checks weigh places in opposite order: EAN-13 starts with 1, EAN-8 with 3 and reads
    // only the first seven characters. For 123456789012 the EAN-13 sum is 26 + 3 * 22 = 92, so the
    // digit is 8. A sum that is already a multiple of ten gives 0, not 10.
    struct
    {
        const char *codice;
        int ean13;
        int ean8;
    } casi[] = {
        {"400638133393", 1, 2}, // 4006381333931; 4006381: 3*(4+0+3+1)+(0+6+8)=38
        {"123456789012", 8, 0}, // 1234567: 3*(1+3+5+7)+(2+4+6)=60
        {"9638507", 4, 4},      // 96385074; 9+3+5+7+3*(6+8+0)=66
        {"000000000055", 0, 0},
        {"4006381333", 9, 2}, // missing digits count 0
        {"40A6381", 0, 2},    // a letter counts 0: 4+0+3+1+3*(0+6+8)=50
    };
    for (const auto &c : casi) {
        EXPECT_EQ(CalcolaCheckDigitEAN13(QString::fromLatin1(c.codice)), c.ean13) << c.codice;
        EXPECT_EQ(CalcolaCheckDigitEAN8(QString::fromLatin1(c.codice)), c.ean8) << c.codice;
    }
}

TEST(CodiciABarre, PercorsoDelTerminale)
{
    CartellaProgramma cartella;
    // The command is put in capitals and everything after PATH= is replaced by the program folder,
    // so the old path and the speed option both go.
    EXPECT_EQ(ImpostaPathComandoTerminale(QStringLiteral("b30 port=com1 path=c:\\vecchio speed=9600")),
              QStringLiteral("B30 PORT=COM1 PATH=") + Ambiente::cartellaProgramma());
    EXPECT_EQ(ImpostaPathComandoTerminale(QStringLiteral("b30x port=1")),
              QStringLiteral("B30X") + Ambiente::cartellaProgramma());
}

TEST(TestiECodici, TestEFiltri)
{
    EXPECT_TRUE(IsTestoNumerico(QStringLiteral("-1.234,5")));
    // Empty text passes both numeric tests, so a caller that needs a value must check for
    // emptiness separately.
    EXPECT_TRUE(IsTestoNumerico(QString()));
    EXPECT_FALSE(IsTestoNumerico(QStringLiteral("12a")));
    EXPECT_TRUE(IsSoloCifre(QString()));
    EXPECT_FALSE(IsSoloCifre(QStringLiteral("1,2")));
    EXPECT_EQ(EstraiCifre(QStringLiteral("a1-b2 3")), QStringLiteral("123"));
    EXPECT_EQ(EstraiCifre(QStringLiteral("abc")), QString());
    EXPECT_FALSE(IsValorizzato(QVariant()));
    EXPECT_FALSE(IsValorizzato(QStringLiteral("   ")));
    EXPECT_TRUE(IsValorizzato(QStringLiteral(" x ")));
    EXPECT_FALSE(IsCodiceArticoloValido(QStringLiteral("AB'1")));
    EXPECT_FALSE(IsCodiceArticoloValido(QStringLiteral("AB%")));
    EXPECT_TRUE(IsCodiceArticoloValido(QStringLiteral("AB-1")));
    // This check is case sensitive, while IsRigoDescrittivo below trims its input and accepts
    // small letters. The two cover different codes: -M here, -C there.
    EXPECT_TRUE(IsCodiceArticoloSpeciale(QStringLiteral("-M")));
    EXPECT_FALSE(IsCodiceArticoloSpeciale(QStringLiteral("-m")));
    EXPECT_FALSE(IsCodiceArticoloSpeciale(QStringLiteral("-C")));
    EXPECT_TRUE(IsRigoDescrittivo(QStringLiteral(" -c ")));
    EXPECT_FALSE(IsRigoDescrittivo(QStringLiteral("-M")));
    // Three characters go but both blanks between them stay: the result is not trimmed.
    EXPECT_EQ(RimuoviCaratteriNonASCII(QStringLiteral("Perché € è")), QStringLiteral("Perch  "));
    EXPECT_EQ(RimuoviCaratteriNonASCII(QStringLiteral("èé")), QString());
    EXPECT_EQ(FiltraCaratteriCatalogo(QStringLiteral("a;b;C"), QLatin1Char(';'), QStringLiteral(", ")),
              QStringLiteral("a, b, C"));
    // Only the exact character is replaced, so the capital C survives.
    EXPECT_EQ(FiltraCaratteriCatalogo(QStringLiteral("cC"), QLatin1Char('c'), QString()), QStringLiteral("C"));
}

TEST(TestiECodici, SerieIva)
{
    // Stands in for the rate lookup: 801 and 901 have rate zero, any other code 22.
    auto aliquota = [](const QString &codice) {
        return codice == QLatin1String("801") || codice == QLatin1String("901") ? 0.0 : 22.0;
    };
    QString c = QStringLiteral("8");
    // The code is padded to three digits in the caller's variable, so 8 becomes 008 and does not
    // count as series 8.
    EXPECT_FALSE(IsCodiceIvaSerie8(c, aliquota));
    EXPECT_EQ(c, QStringLiteral("008"));
    c = QStringLiteral("801");
    EXPECT_TRUE(IsCodiceIvaSerie8(c, aliquota));
    c = QStringLiteral("822");
    EXPECT_FALSE(IsCodiceIvaSerie8(c, aliquota));
    // The combined check looks for a rate above zero, the single ones for zero: 822 at 22 passes
    // here and fails above, while 901 at 0 does the reverse.
    EXPECT_TRUE(IsCodiceIvaSerie8o9(c, aliquota));
    c = QStringLiteral("901");
    EXPECT_TRUE(IsCodiceIvaSerie9(c, aliquota));
    EXPECT_FALSE(IsCodiceIvaSerie8o9(c, aliquota));
}

TEST(TestiECodici, Indirizzo)
{
    QString via = QStringLiteral("  Via Roma, 12 ");
    // Blanks become plus signs, the inner comma is dropped and one is added at the end as
    // separator. The argument itself is only trimmed.
    EXPECT_EQ(PreparaParteIndirizzo(via), QStringLiteral("Via+Roma+12,"));
    EXPECT_EQ(via, QStringLiteral("Via Roma, 12"));
    // Empty parts add nothing, not even their comma.
    EXPECT_EQ(ComponiIndirizzo({}, {}, {}, {}, {}), QString());
    EXPECT_EQ(ComponiIndirizzo(QStringLiteral("Via Roma 1"),
                               QStringLiteral("20100"),
                               QStringLiteral("Milano"),
                               QStringLiteral("MI"),
                               QString()),
              QStringLiteral("Via+Roma+1,20100,Milano,MI,"));
}

TEST(TestiECodici, RiepilogoCinquePosti)
{
    // Starts zeroed because a key of 0 marks a free slot. The first index picks the field, the
    // second the slot, counted from 1.
    RiepilogoCinque r{};
    ASSERT_TRUE(VerificaRipetizioniValori(r, 7, 40, 70, 50, 20));
    // A repeated key adds to its slot: 20 + 3 = 23, 50 + 2 = 52 and 70 + 1 = 71. The first value
    // is not summed, so 40 stays and 99 is ignored.
    ASSERT_TRUE(VerificaRipetizioniValori(r, 7, 99, 1, 2, 3));
    EXPECT_EQ(r[1][1], 7);
    EXPECT_EQ(r[2][1], 23);
    EXPECT_EQ(r[4][1], 40);
    EXPECT_EQ(r[5][1], 52);
    EXPECT_EQ(r[7][1], 71);
    EXPECT_EQ(r[1][2], 0);
    // A key of 0 leaves the slot free: the next call writes over it.
    ASSERT_TRUE(VerificaRipetizioniValori(r, 0, 1, 1, 1, 1));
    ASSERT_TRUE(VerificaRipetizioniValori(r, 0, 5, 5, 5, 5));
    EXPECT_EQ(r[2][2], 5);
    // Key 7 holds slot 1, so these four fill slots 2 to 5, and the new key 12 finds no room.
    for (double k : {8.0, 9.0, 10.0, 11.0})
        ASSERT_TRUE(VerificaRipetizioniValori(r, k, 0, 0, 0, 1));
    EXPECT_FALSE(VerificaRipetizioniValori(r, 12, 0, 0, 0, 1));
}

} // namespace
