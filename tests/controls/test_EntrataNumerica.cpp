/*
 * Feeds single keys to the numeric entry filters through a StatoCampo, a plain value with text,
 * selection and length limit, so no widget is involved. A table row draws the field before and
 * after the key: leggi turns the first drawing into a state, the filter changes that state and the
 * key code in place, and disegna draws the result for comparison. A key code set to 0 means that
 * nothing is left for the caller to do with the key; another value is passed on. Decimal boxes,
 * whole-number boxes and plain text fields have a table each, while separate tests cover the
 * formatting done when focus arrives or leaves.
 */
#include "controls/ConversioniCampi.h"
#include "controls/EntrataNumerica.h"
#include "support/AvvisiScriptati.h"

#include <gtest/gtest.h>

#include "StampaQt.h"

namespace {

// "|" marks the caret, "[...]" a selection.
StatoCampo leggi(const QString &disegno, int maxLength = 15)
{
    StatoCampo c;
    c.maxLength = maxLength;
    QString t = disegno;
    const int a = t.indexOf(QLatin1Char('['));
    if (a >= 0) {
        const int b = t.indexOf(QLatin1Char(']'));
        c.selStart = a;
        // The brackets are still in the text here, hence the extra one: "1.23[4,5]0" has a = 4 and
        // b = 8, which gives three selected characters starting at 4.
        c.selLength = b - a - 1;
        // The closing bracket has to go first; cutting the opening one would move it a place to
        // the left and b would point at the wrong character.
        t.remove(b, 1);
        t.remove(a, 1);
    } else {
        // A drawing without brackets must contain a "|", otherwise indexOf gives -1 and the
        // selection starts there. The selection length stays as a new StatoCampo has it.
        c.selStart = t.indexOf(QLatin1Char('|'));
        t.remove(QLatin1Char('|'));
    }
    c.testo = t;
    return c;
}

// The inverse of leggi, so a failed comparison prints two drawings. A selection of length zero is
// drawn as a caret, and maxLength does not show.
QString disegna(const StatoCampo &c)
{
    if (c.selLength > 0)
        return c.testo.left(c.selStart) + QLatin1Char('[') + c.testo.mid(c.selStart, c.selLength) + QLatin1Char(']')
               + c.testo.mid(c.selStart + c.selLength);
    return c.testo.left(c.selStart) + QLatin1Char('|') + c.testo.mid(c.selStart);
}

struct CasoTasto
{
    const char *nome;
    TipoBoxNumerico tipo;
    int decimali;
    int maxLength;
    const char *prima;
    int tasto; // a character code, or 257 for Delete
    const char *dopo;
    bool beep;
    // 0 both for a key the filter carried out and for one it refused; the beep tells the two
    // apart. The key's own code when it is left to the window or the inner box, as with 13 or a
    // leading '-'.
    int codiceRestituito;
};

class TastiBox : public testing::TestWithParam<CasoTasto>
{
protected:
    AvvisiScriptati avvisi;
};

TEST_P(TastiBox, UnTasto)
{
    const CasoTasto &k = GetParam();
    StatoCampo c = leggi(QString::fromUtf8(k.prima), k.maxLength);
    int codice = k.tasto;
    // Delete is handled on key down and everything else on key press, so the table's own code is
    // swapped for the one the key-down handler expects.
    if (k.tasto == CodiceTasto::Canc) {
        codice = CodiceTasto::CancKeyDown;
        EntrataBox::KeyDown_Reali(c, codice, k.decimali, k.tipo);
    } else {
        EntrataBox::KeyPress_Reali(c, codice, k.decimali, k.tipo);
    }
    EXPECT_EQ(disegna(c), QString::fromUtf8(k.dopo));
    // Only whether it beeped matters here, not how often.
    EXPECT_EQ(avvisi.beep_ > 0, k.beep);
    EXPECT_EQ(codice, k.codiceRestituito);
}

// The type changes the answer to the same key: '.' jumps past the comma for P and Q but is refused
// for V, and Enter is passed on for V but refused for C.
constexpr auto V = TipoBoxNumerico::Valuta;
constexpr auto P = TipoBoxNumerico::Prezzo;
constexpr auto Q = TipoBoxNumerico::Quantita;
constexpr auto C = TipoBoxNumerico::Cambio;

// Grouping is redone after each edit, so the caret may move by more than one: "534|,00" plus '1'
// becomes "5.341|,00". Delete in front of the comma steps over it and takes the first decimal, so
// "53|,25" gives "53,|50". A digit typed among full decimals rounds: "12,|57" plus '7' is 12,757,
// shown as "12,7|6". At the length limit of 15, one more digit in "999.999.999,99" would need 16
// characters with its new point and is refused, while a result of exactly 15 is accepted.
INSTANTIATE_TEST_SUITE_P(
    Decimali,
    TastiBox,
    testing::Values(CasoTasto{"CifraSuTuttoSelezionato", V, 2, 15, "[0,00]", '5', "5|,00", false, 0},
                    CasoTasto{"SecondaCifra", V, 2, 15, "5|,00", '3', "53|,00", false, 0},
                    CasoTasto{"MigliaiaCompare", V, 2, 15, "534|,00", '1', "5.341|,00", false, 0},
                    CasoTasto{"PuntoPrezzoVaAiDecimali", P, 2, 15, "5.341|,00", '.', "5.341,|00", false, 0},
                    CasoTasto{"PuntoQuantita", Q, 3, 15, "12|,000", '.', "12,|000", false, 0},
                    CasoTasto{"PuntoValutaRifiutato", V, 2, 15, "5.341|,00", '.', "5.341|,00", true, 0},
                    CasoTasto{"PrimoDecimale", V, 2, 15, "5.341,|00", '2', "5.341,2|0", false, 0},
                    CasoTasto{"SecondoDecimale", V, 2, 15, "5.341,2|0", '5', "5.341,25|", false, 0},
                    CasoTasto{"DecimaliPieni", V, 2, 15, "5.341,25|", '9', "5.341,25|", true, 0},
                    CasoTasto{"BackspaceTogliePunto", V, 2, 15, "5.341|,25", 8, "534|,25", false, 0},
                    CasoTasto{"BackspaceDopoVirgola", V, 2, 15, "534,|25", 8, "53|,25", false, 0},
                    CasoTasto{"BackspacePrimaCifra", V, 2, 15, "1|.234,00", 8, "|234,00", false, 0},
                    CasoTasto{"BackspaceSulPunto", V, 2, 15, "1.|234,00", 8, "1|.234,00", false, 0},
                    CasoTasto{"BackspaceTuttoSelezionato", V, 2, 15, "[1.234,50]", 8, "|,00", false, 0},
                    CasoTasto{"BackspaceVuoto", V, 2, 15, "|", 8, "|,00", false, 0},
                    CasoTasto{"CancPrimaDellaVirgola", V, 2, 15, "53|,25", 257, "53,|50", false, 0},
                    CasoTasto{"CancSulPunto", V, 2, 15, "1|.234,00", 257, "1|.234,00", false, 0},
                    CasoTasto{"CancSelezioneConVirgola", V, 2, 15, "1.23[4,5]0", 257, "123|,00", false, 0},
                    CasoTasto{"VirgolaSuVuoto", V, 2, 15, "|", ',', ",|00", false, 0},
                    CasoTasto{"MenoSuVuoto", V, 2, 15, "|", '-', "|", false, '-'},
                    CasoTasto{"CifraDopoMeno", V, 2, 15, "-|", '5', "-5|,00", false, 0},
                    CasoTasto{"MenoInTesta", V, 2, 15, "|12,00", '-', "|12,00", false, '-'},
                    CasoTasto{"SecondoMeno", V, 2, 15, "|-12,00", '-', "|-12,00", true, 0},
                    CasoTasto{"MenoNonInTesta", V, 2, 15, "1|2,00", '-', "1|2,00", true, 0},
                    CasoTasto{"LimiteLunghezza", V, 2, 15, "999.999.99|9,99", '9', "999.999.99|9,99", true, 0},
                    // The typed digit ends up eighth of nine: the caret stays right after it.
                    CasoTasto{"SottoIlLimite", V, 2, 15, "99.999.99|9,99", '9', "999.999.99|9,99", false, 0},
                    CasoTasto{"LimiteTreDecimali", Q, 3, 15, "99.999.99|9,999", '9', "999.999.99|9,999", false, 0},
                    CasoTasto{"InvioPassaAllaFinestra", V, 2, 15, "12|,00", 13, "12|,00", false, 13},
                    CasoTasto{"InvioRifiutatoDalCambio", C, 2, 15, "12|,00", 13, "12|,00", true, 0},
                    CasoTasto{"CopiaRifiutata", V, 2, 15, "12|,00", 3, "12|,00", true, 0},
                    CasoTasto{"IncollaRifiutato", P, 2, 15, "12|,00", 22, "12|,00", true, 0},
                    CasoTasto{"SelezioneConVirgolaCifraRifiutata", V, 2, 15, "1[2,5]0", '7', "1[2,5]0", true, 0},
                    CasoTasto{"ArrotondaDecimaleInserito", V, 2, 15, "12,|57", '7', "12,7|6", false, 0},
                    CasoTasto{"TreDecimaliPrimaCifra", Q, 3, 15, "[0,000]", '5', "5|,000", false, 0}),
    [](const testing::TestParamInfo<CasoTasto> &i) { return std::string(i.param.nome); });

// There is no beep column: the test expects exactly one beep whenever the filter sets the code to
// 0, and looks at no count otherwise.
struct CasoIntero
{
    const char *nome;
    const char *prima;
    int tasto;
    const char *dopo;
};

class TastiInteri : public testing::TestWithParam<CasoIntero>
{
protected:
    AvvisiScriptati avvisi;
};

// Whole-number mode: the filter lets the inner box apply the key, then the change regroups.
TEST_P(TastiInteri, FiltroPoiRaggruppo)
{
    const CasoIntero &k = GetParam();
    StatoCampo c = leggi(QString::fromUtf8(k.prima));
    int codice = k.tasto;
    EntrataBox::KeyPress_Valuta(c, codice, TipoBoxNumerico::Quantita);
    // A refused key never reaches the inner box, so the test ends before the imitation below;
    // going on would insert a character with code 0.
    if (codice == 0) {
        EXPECT_EQ(disegna(c), QString::fromUtf8(k.dopo));
        EXPECT_EQ(avvisi.beep_, 1);
        return;
    }
    // what the inner text box does with the key
    if (codice == 8) {
        // This stands in for a plain text box without a selection. A backspace row that gets here
        // needs a character before the caret, or the position would be -1.
        c.testo.remove(c.selStart - 1, 1);
        c.caret(c.selStart - 1);
    } else {
        c.testo.insert(c.selStart, QChar(codice));
        c.caret(c.selStart + 1);
    }
    // Regrouping works on the text as the box left it: "1.234|" plus '5' is "1.2345|" at this
    // point and becomes "12.345|", with the caret still at the end.
    EntrataBox::Change_Valuta(c);
    EXPECT_EQ(disegna(c), QString::fromUtf8(k.dopo));
}

INSTANTIATE_TEST_SUITE_P(Intero,
                         TastiInteri,
                         testing::Values(CasoIntero{"CifraInCoda", "1.234|", '5', "12.345|"},
                                         CasoIntero{"BackspaceSulPunto", "1.|234", 8, "1.|234"},
                                         CasoIntero{"BackspacePrimaCifra", "1|.234", 8, "|234"},
                                         CasoIntero{"VirgolaRifiutata", "12|", ',', "12|"},
                                         CasoIntero{"PuntoRifiutato", "12|", '.', "12|"}),
                         [](const testing::TestParamInfo<CasoIntero> &i) { return std::string(i.param.nome); });

// Entry formats and selects the whole text, eight characters for "1.234,50", so that the next
// digit replaces it. Exit formats again and must leave an already formatted value as it is.
TEST(FocusBox, EntrataEUscita)
{
    StatoCampo c;
    c.testo = QStringLiteral("1234,5");
    EntrataBox::GotFocus_Reali(c, 2);
    EXPECT_EQ(c.testo, QStringLiteral("1.234,50"));
    EXPECT_EQ(c.selStart, 0);
    EXPECT_EQ(c.selLength, 8);
    EntrataBox::LostFocus_Reali(c, 2, TipoBoxNumerico::Valuta);
    EXPECT_EQ(c.testo, QStringLiteral("1.234,50"));

    // With no text there is nothing to select on entry; the zero is asserted only after the exit.
    StatoCampo vuoto;
    EntrataBox::GotFocus_Reali(vuoto, 2);
    EXPECT_EQ(vuoto.selLength, 0);
    EntrataBox::LostFocus_Reali(vuoto, 2, TipoBoxNumerico::Prezzo);
    EXPECT_EQ(vuoto.testo, QStringLiteral("0,00"));

    // The whole-number exit fills an empty field too, but without a decimal part.
    StatoCampo intero;
    EntrataBox::LostFocus_Valuta(intero);
    EXPECT_EQ(intero.testo, QStringLiteral("0"));
    // Five decimals through the currency type: four kept, then the display rounds to two.
    StatoCampo importo;
    // 2,345 fits in four decimals, so the first step leaves it alone; the second one rounds the
    // final 5 up and gives 2,35.
    importo.testo = QStringLiteral("2,345");
    EntrataBox::LostFocus_Reali(importo, 2, TipoBoxNumerico::Valuta);
    EXPECT_EQ(importo.testo, QStringLiteral("2,35"));
}

struct CasoTesto
{
    const char *nome;
    // Not handed to the filters: 2 picks the Valuta handlers and any other value the Quantita
    // ones, so a row with another count would still be formatted with three decimals.
    int decimali;
    int maxLength;
    const char *prima;
    int tasto;
    const char *dopo;
    bool beep;
};

class TastiTesto : public testing::TestWithParam<CasoTesto>
{
protected:
    AvvisiScriptati avvisi;
};

// Decimal entry in plain text fields (discounts, weights).
TEST_P(TastiTesto, UnTasto)
{
    const CasoTesto &k = GetParam();
    StatoCampo c = leggi(QString::fromUtf8(k.prima), k.maxLength);
    int codice = k.tasto;
    if (k.decimali == 2) {
        // The key-down code of Delete is 46, which as a character is '.', and rows type that as
        // well. The table therefore writes Delete as 257, and it becomes 46 only on the way to the
        // key-down handler.
        if (codice == 257) {
            codice = 46;
            EntrataDecimale::KeyDown_Valuta(c, codice);
        } else
            EntrataDecimale::KeyPress_Valuta(c, codice);
    } else {
        if (codice == 257) {
            codice = 46;
            EntrataDecimale::KeyDown_Quantita(c, codice);
        } else
            EntrataDecimale::KeyPress_Quantita(c, codice);
    }
    EXPECT_EQ(disegna(c), QString::fromUtf8(k.dopo));
    EXPECT_EQ(avvisi.beep_ > 0, k.beep);
}

// These fields do not always behave like the boxes above: after a lone minus the digit leaves the
// caret past the comma, "-5,|00" instead of "-5|,00", and Enter is refused, not passed on. The two
// MaxLength rows type the same key into the five characters of "12,50": a limit of 5 refuses it, a
// limit of 6 lets "127,50" through.
INSTANTIATE_TEST_SUITE_P(
    Testo,
    TastiTesto,
    testing::Values(CasoTesto{"CifraSuSelezionato", 2, 15, "[0,00]", '5', "5|,00", false},
                    CasoTesto{"Seconda", 2, 15, "5|,00", '3', "53|,00", false},
                    CasoTesto{"PuntoVaAllaVirgola", 2, 15, "53|,00", '.', "53,|00", false},
                    CasoTesto{"Backspace", 2, 15, "1.234|,00", 8, "123|,00", false},
                    CasoTesto{"BackspaceSulPunto", 2, 15, "1.|234,00", 8, "1|.234,00", false},
                    CasoTesto{"BackspaceDopoVirgola", 2, 15, "12,|50", 8, "1|,50", false},
                    CasoTesto{"CancPrimaVirgola", 2, 15, "12|,50", 257, "12,|00", false},
                    CasoTesto{"CancSelezione", 2, 15, "1[2,5]0", 257, "1|,00", false},
                    CasoTesto{"MaxLength5", 2, 5, "12|,50", '7', "12|,50", true},
                    CasoTesto{"MaxLength6", 2, 6, "12|,50", '7', "127|,50", false},
                    CasoTesto{"ArrotondaDecimali", 2, 15, "12,|57", '7', "12,7|6", false},
                    // Three taken off the new length: with two decimals the caret lands before the comma.
                    CasoTesto{"VirgolaSuVuoto", 2, 15, "|", ',', "|,00", false},
                    CasoTesto{"BackspaceSuVuoto", 2, 15, "|", 8, "|,00", false},
                    CasoTesto{"CifraDopoMeno", 2, 15, "-|", '5', "-5,|00", false},
                    CasoTesto{"SecondoMeno", 2, 15, "|-12,00", '-', "|-12,00", true},
                    CasoTesto{"InvioRifiutato", 2, 15, "12|,00", 13, "12|,00", true},
                    CasoTesto{"TreDecimali", 3, 15, "[0,000]", '5', "5|,000", false},
                    // The caret is placed three from the end before formatting, for both decimal counts.
                    CasoTesto{"VirgolaTreDecimali", 3, 15, "12|", ',', "12,|000", false}),
    [](const testing::TestParamInfo<CasoTesto> &i) { return std::string(i.param.nome); });

// The two exits treat grouping in opposite ways: Valuta removes the point, "1.234,5" to "1234,50",
// while Quantita adds it, "1234,5" to "1.234,500". Both turn an empty field into a zero with their
// own number of decimals.
TEST(UscitaTesto, FormatiDiUscita)
{
    StatoCampo c;
    c.testo = QStringLiteral("1.234,5");
    EntrataDecimale::LostFocus_Valuta(c);
    EXPECT_EQ(c.testo, QStringLiteral("1234,50"));
    // Only the text is reset between the calls; caret and selection carry over, and no check here
    // reads them.
    c.testo.clear();
    EntrataDecimale::LostFocus_Valuta(c);
    EXPECT_EQ(c.testo, QStringLiteral("0,00"));
    c.testo = QStringLiteral("1234,5");
    EntrataDecimale::LostFocus_Quantita(c);
    EXPECT_EQ(c.testo, QStringLiteral("1.234,500"));
    c.testo.clear();
    EntrataDecimale::LostFocus_Quantita(c);
    EXPECT_EQ(c.testo, QStringLiteral("0,000"));
}

} // namespace
