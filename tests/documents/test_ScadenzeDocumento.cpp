/*
 * Checks how a document's amount to pay is split into dated instalment blocks and written as a
 * text of 24 characters per block. The tests build payment terms by hand, pass them with the
 * header and totals to BlocchiScadenze, turn the blocks into text with TestoScadenze and read that
 * back with LeggiTestoScadenze. The same split is then checked through the stamp duty of
 * CalcolaBolli and through GeneraTestoScadenze, which takes the terms from the database. The stamp
 * duty test changes the decimals of the shared session and puts them back at its end.
 */
#include "ProvaDocumenti.h"

#include "core/Sessione.h"
#include "documents/ScadenzeDocumento.h"
#include "documents/TotaliDocumento.h"
#include "support/AvvisiScriptati.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Callers write the decimal mark either way, "10,5" or "129.11"; the text has to parse, since
// value() is taken without a check.
Valuta scImporto(const char *testo)
{
    return Valuta::daTesto(QString::fromLatin1(testo)).value();
}

// The four-digit year fixes the century. A text that is no real date gives an invalid QDate and no
// error, so a mistyped date shows up only in the comparisons.
QDate scData(const char *testo)
{
    return QDate::fromString(QString::fromLatin1(testo), QStringLiteral("dd/MM/yyyy"));
}

// The offsets fill giorni from the front in the order given, so the list must not be longer than
// that array. The type is fixed to RB, which is why the expected texts of the instalments start
// with it.
TerminiPagamento scTermini(const char *inizio, std::initializer_list<int> giorni, int rate = 0)
{
    TerminiPagamento t;
    t.tipo = QStringLiteral("RB");
    t.inizio = QString::fromLatin1(inizio);
    int i = 0;
    for (int g : giorni)
        t.giorni[i++] = g;
    // With rate left at 0 there are as many instalments as offsets: {30, 60} gives 2. scSette asks
    // for 7 with three offsets, so the other four dates have to come from the periodicity.
    t.rate = rate ? rate : i;
    return t;
}

// The due-date text of one document worked out by hand: the cases the payment-terms rules give
// as examples, and dates past 2030.
struct CasoTesto
{
    const char *nome;
    TerminiPagamento termini;
    const char *dataDocumento;
    const char *daPagare;
    // Two excluded months, 0 for none, then the day a due date moves to in the month after. {8, 0,
    // 10} turns 10/08 into 10/09; with day 0 it becomes 01/09.
    EsclusioniCliFor esclusioni;
    // One entry per instalment, and importi needs the same number: the test asserts the size of
    // this list and then reads both with one index.
    QStringList scadenze; // "dd/MM/yyyy"
    QStringList importi;  // as the text writes them
};

class TestoDelleScadenze : public testing::TestWithParam<CasoTesto>
{};

TEST_P(TestoDelleScadenze, BlocchiCalcolatiAMano)
{
    const CasoTesto &c = GetParam();
    TestataDocumento t;
    t.data = scData(c.dataDocumento);
    TotaliDocumento tot;
    tot.totaleDaPagare = scImporto(c.daPagare);
    const auto blocchi = BlocchiScadenze(t, tot, c.termini, c.esclusioni, 2);
    ASSERT_EQ(blocchi.size(), c.scadenze.size());
    const QString testo = TestoScadenze(blocchi);
    ASSERT_EQ(testo.size(), LunghezzaBloccoScadenza * blocchi.size());
    for (int i = 0; i < blocchi.size(); ++i) {
        SCOPED_TRACE(i);
        const QDate attesa = QDate::fromString(c.scadenze[i], QStringLiteral("dd/MM/yyyy"));
        EXPECT_EQ(blocchi[i].data, attesa);
        // The 24 characters are 2 of type, a space, 8 of date, a space and 12 of amount padded on
        // the right. The year has two digits here, so the reading back below needs the document
        // date to find the century.
        EXPECT_EQ(testo.mid(24 * i, 24),
                  QStringLiteral("RB ") + attesa.toString(QStringLiteral("dd/MM/yy")) + QLatin1Char(' ')
                      + c.importi[i].leftJustified(12));
    }
    // Read back against the document date: the same dates, whatever the century.
    EXPECT_EQ(LeggiTestoScadenze(testo, t.data), blocchi);
}

// Terms due on a fixed day of the month. Day 10 from 20/05 gives 10/06, because 10 May is already
// past; from 05/05 it also gives 10/06 when daFineMese makes the count start at the month's end.
// Day 31 falls back to the 30th in June.
TerminiPagamento scGf(int giorno, bool daFineMese, int giorni)
{
    TerminiPagamento t = scTermini("GF", {giorni});
    t.giornoFisso = giorno;
    t.daFineMese = daFineMese;
    return t;
}

// Seven instalments from three offsets. From 01/01/2024 the offsets give 01/02, 01/03 and 16/03;
// the remaining four follow the last one at steps of 10 days: 26/03, 05/04, 15/04 and 25/04.
TerminiPagamento scSette()
{
    TerminiPagamento t = scTermini("DF", {30, 60, 75}, 7);
    t.periodicita = 10;
    return t;
}

// Offsets that are multiples of 30 count as whole months, so 15/03 plus 60 is 15/05; other offsets
// count real days, so 15/03 plus 45 is 29/04. The later instalments get the rounded share and the
// first takes what is left: 100 in three is 33,33 twice and 33,34 first, while 3000,01 in two
// rounds 1500,005 up to 1500,01 and leaves 1500 for the first. The last argument builds the test
// names from nome, so these must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    TestoDelleScadenze,
    testing::Values(
        CasoTesto{"FineMeseBisestile", scTermini("FM", {30}), "31/01/2024", "122", {}, {"29/02/2024"}, {"122"}},
        CasoTesto{"FineMeseNonBisestile", scTermini("FM", {30}), "31/01/2023", "122", {}, {"28/02/2023"}, {"122"}},
        CasoTesto{"MesiInteri",
                  scTermini("DF", {60, 90}),
                  "15/03/2024",
                  "200",
                  {},
                  {"15/05/2024", "15/06/2024"},
                  {"100", "100"}},
        CasoTesto{"QuarantacinqueGiorni", scTermini("DF", {45}), "15/03/2024", "10,5", {}, {"29/04/2024"}, {"10,5"}},
        CasoTesto{"GiornoFissoDopo", scGf(10, false, 0), "20/05/2024", "1", {}, {"10/06/2024"}, {"1"}},
        CasoTesto{"GiornoFissoDaFineMese", scGf(10, true, 0), "05/05/2024", "1", {}, {"10/06/2024"}, {"1"}},
        CasoTesto{"GiornoFisso31DiGiugno", scGf(31, false, 30), "01/05/2024", "1", {}, {"30/06/2024"}, {"1"}},
        CasoTesto{"AgostoEscluso", scTermini("DF", {60}), "10/06/2024", "1", {8, 0, 10}, {"10/09/2024"}, {"1"}},
        CasoTesto{"AgostoEsclusoSenzaGiorno", scTermini("DF", {60}), "10/06/2024", "1", {0, 8, 0}, {"01/09/2024"}, {"1"}},
        CasoTesto{"TreRateConIlCentesimoSullaPrima",
                  scTermini("DF", {30, 60, 90}),
                  "15/01/2024",
                  "100",
                  {},
                  {"15/02/2024", "15/03/2024", "15/04/2024"},
                  {"33,34", "33,33", "33,33"}},
        CasoTesto{"SetteRateConPeriodicita",
                  scSette(),
                  "01/01/2024",
                  "7",
                  {},
                  {"01/02/2024", "01/03/2024", "16/03/2024", "26/03/2024", "05/04/2024", "15/04/2024", "25/04/2024"},
                  {"1", "1", "1", "1", "1", "1", "1"}},
        CasoTesto{"Nel2031",
                  scTermini("FM", {30, 60}),
                  "31/12/2031",
                  "3000,01",
                  {},
                  {"31/01/2032", "29/02/2032"},
                  {"1500", "1500,01"}},
        CasoTesto{"AvantiDiUnSecolo",
                  scTermini("DF", {30, 60}),
                  "15/12/2099",
                  "10",
                  {},
                  {"15/01/2100", "15/02/2100"},
                  {"5", "5"}}),
    [](const testing::TestParamInfo<CasoTesto> &i) { return std::string(i.param.nome); });

// Advances become CO blocks of their own, in the order acconto, acconto2. They are not taken off
// the instalments: the RB block still carries the full 100.
TEST(TestoScadenzeAcconti, AccontiConLaDataDelDocumentoPrimaDelleRate)
{
    TestataDocumento t;
    t.data = scData("15/03/2024");
    t.acconto = scImporto("50");
    t.acconto2 = scImporto("5");
    TotaliDocumento tot;
    tot.totaleDaPagare = scImporto("100");
    const QString testo = TestoScadenze(BlocchiScadenze(t, tot, scTermini("DF", {30}), {}, 2));
    EXPECT_EQ(testo,
              QStringLiteral("CO 15/03/24 50          ") + QStringLiteral("CO 15/03/24 5           ")
                  + QStringLiteral("RB 15/04/24 100         "));
    EXPECT_EQ(TestoScadenze(BlocchiScadenze(t, tot, std::nullopt, {}, 2)).size(), 48) << "no terms: advances only";
}

TEST(TestoScadenzeAcconti, DataDiversaSoloPerITerminiDD)
{
    TestataDocumento t;
    t.data = scData("15/03/2024");
    t.dataDiversaInizio = scData("01/06/2024");
    TotaliDocumento tot;
    tot.totaleDaPagare = scImporto("10");
    // value(0) gives a default block when the list is empty, so a missing instalment fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(BlocchiScadenze(t, tot, scTermini("DD", {30}), {}, 2).value(0).data, scData("01/07/2024"));
    EXPECT_EQ(BlocchiScadenze(t, tot, scTermini("DF", {30}), {}, 2).value(0).data, scData("15/04/2024"));
    t.dataDiversaInizio = {};
    EXPECT_EQ(BlocchiScadenze(t, tot, scTermini("DD", {30}), {}, 2).value(0).data, scData("15/04/2024"))
        << "no start date: the document date";
}

// A stored text is never read back into the 1900s: the century of the document date, the next
// one when the date would fall before the document date.
TEST(TestoScadenzeLettura, IlSecoloSegueLaDataDelDocumento)
{
    struct Caso
    {
        const char *blocco;
        const char *documento;
        const char *attesa;
    };
    // The year is first placed in the document's century and moved on by 100 only if the date then
    // falls before the document: 15/02/00 against 15/12/2099 is first 2000, hence 2100. A date
    // equal to the document's, as in the CO row, stays where it is.
    const Caso casi[] = {
        {"RB 15/02/31 10,5        ", "31/12/2030", "15/02/2031"},
        {"RB 15/02/00 10,5        ", "15/12/2099", "15/02/2100"},
        {"CO 15/12/99 10,5        ", "15/12/2099", "15/12/2099"},
        {"RB 01/01/45 10,5        ", "01/01/2040", "01/01/2045"},
        {"RB 29/02/32 10,5        ", "31/01/2032", "29/02/2032"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.blocco);
        const auto b = LeggiTestoScadenze(QString::fromLatin1(c.blocco), scData(c.documento));
        ASSERT_EQ(b.size(), 1);
        EXPECT_EQ(b[0].data, scData(c.attesa));
        EXPECT_EQ(b[0].importo, scImporto("10,5"));
        EXPECT_EQ(b[0].tipo, QString::fromLatin1(c.blocco).left(2));
    }
}

// Random documents: whatever the terms, the instalments add up to the amount to pay and every
// block keeps 24 characters.
TEST(TestoScadenzeProprieta, LeRateSommanoIlDaPagare)
{
    // The fixed seed repeats the same documents on each run with the same standard library, so the
    // round number in the trace is enough to find a failing case again.
    std::mt19937 gen(20261215);
    const char *prime[] = {"NO", "CI", "IV", "SP", "SI", "SS", ""};
    const char *inizi[] = {"DF", "FM", "GF", "DD"};
    for (int giro = 0; giro < 2000; ++giro) {
        TerminiPagamento tp;
        tp.tipo = QStringLiteral("TR");
        tp.rate = std::uniform_int_distribution<int>(1, 12)(gen);
        tp.primaRata = QString::fromLatin1(prime[std::uniform_int_distribution<int>(0, 6)(gen)]);
        tp.inizio = QString::fromLatin1(inizi[std::uniform_int_distribution<int>(0, 3)(gen)]);
        int g = 0;
        // Each offset adds to the one before, so the offsets do not decrease from one instalment
        // to the next.
        for (auto &d : tp.giorni)
            d = g += std::uniform_int_distribution<int>(0, 60)(gen);
        tp.periodicita = std::uniform_int_distribution<int>(0, 90)(gen);
        tp.giornoFisso = std::uniform_int_distribution<int>(0, 31)(gen);
        const int decimali = std::uniform_int_distribution<int>(0, 3)(gen);
        TestataDocumento t;
        // 40000 days are about 109 years, so the dates run past 2100.
        t.data = QDate(2024, 1, 1).addDays(std::uniform_int_distribution<int>(0, 40000)(gen));
        t.speseTrasporto = Valuta::daGrezzo(std::uniform_int_distribution<qint64>(0, 500000)(gen));
        TotaliDocumento tot;
        // Dividing and multiplying by 100 clears the last two digits of the raw amount. Integer
        // division truncates towards zero, so -12345 becomes -12300. Negative totals are included
        // on purpose of the range: they must add up as well.
        tot.totaleDaPagare = Valuta::daGrezzo(std::uniform_int_distribution<qint64>(-10000000, 100000000)(gen) / 100
                                              * 100);
        tot.tabella[0].iva = std::uniform_int_distribution<int>(0, 30000)(gen) / 100.0;
        const auto blocchi = BlocchiScadenze(t, tot, tp, {}, decimali);
        SCOPED_TRACE(giro);
        // The header has no advances, so the blocks are the instalments alone.
        ASSERT_EQ(blocchi.size(), tp.rate);
        Valuta somma;
        for (const auto &b : blocchi) {
            somma += b.importo;
            EXPECT_GE(b.data, t.data);
        }
        ASSERT_EQ(somma, tot.totaleDaPagare);
        EXPECT_EQ(TestoScadenze(blocchi).size(), 24 * blocchi.size());
    }
}

// Stamp duty on the instalments of the calculator, with the fixed amounts in the document's
// currency: brackets at an exchange rate of 2, one "IV" instalment stamped on the whole amount
// (the instalment the text shows), a bill rounded up to the currency's unit when no step is set.
TEST(BolliDelleRate, StessaRipartizioneDelTestoScadenze)
{
    AvvisiScriptati avvisi;
    // A reference to the shared session, not a copy: the change below is seen by CalcolaBolli and
    // stays until it is undone.
    auto &azienda = Sessione::corrente().azienda;
    const int decimali = azienda.DecimaliImporti;
    azienda.DecimaliImporti = 2;
    ContestoTotali c;
    // Fixed answers for the VAT lookups, so the result depends on the amounts and brackets set
    // here alone.
    c.aliquota = [](QString &) { return 0.f; };
    c.splitPayment = [](const QString &) { return false; };
    c.fattureEsenti = [](const QString &) { return false; };
    c.importiFissi.finoA[0] = scImporto("129.11");
    c.importiFissi.finoA[1] = scImporto("1000");
    c.importiFissi.importo[1] = scImporto("2");
    c.importiFissi.finoA[2] = scImporto("5000");
    c.importiFissi.importo[2] = scImporto("3");
    c.importiFissi.bolloTrattaItaliana = 12;
    RigaDocumento r;
    r.articolo = QStringLiteral("A");
    r.codiceIva = QStringLiteral("008");
    TestataDocumento t;
    t.addebitoBolli = true;
    t.data = scData("01/03/2031");
    const TabellaIva tabella{};

    t.cambio = 2;
    c.pagamento = {true, QStringLiteral("RB"), QStringLiteral("NO"), 3};
    // At a rate of 2 the brackets become 258.22 and 2000 and the 2 of duty becomes 4. Three
    // instalments of 400 fall between the two limits, so 3 times 4 is 12.
    EXPECT_EQ(CalcolaBolli(t, {r}, tabella, scImporto("1200"), c), scImporto("12"))
        << "400 each under the doubled 1000";

    t.cambio = 1;
    c.pagamento = {true, QStringLiteral("RB"), QStringLiteral("IV"), 1};
    // One instalment of 1200 is above 1000 and within 5000, so it pays the 3 of that bracket.
    EXPECT_EQ(CalcolaBolli(t, {r}, tabella, scImporto("1200"), c), scImporto("3"));
    EXPECT_TRUE(
        avvisi.contiene(QStringLiteral("Calcolo delle scadenze incompleto, il pagamento deve avere almeno 2 rate!")));

    c.pagamento = {true, QStringLiteral("TR"), QStringLiteral("NO"), 1};
    // Rounding to the nearest cent would give 1.21; the 1.22 shows the rounding up.
    EXPECT_EQ(CalcolaBolli(t, {r}, tabella, scImporto("100"), c), scImporto("1.22"))
        << "12 per mille of 101.20 is 1.2144";
    // The checks above are EXPECTs, which do not leave the test when they fail, so this line is
    // still reached.
    azienda.DecimaliImporti = decimali;
}

// The text of a stored document: its payment code, its customer's excluded months, the
// messages of a missing code and of terms that need two instalments.
class GenerazioneTestoScadenze : public ProvaDocumenti
{
protected:
    // Inserts one payment code, with the given columns after the code and description. ASSERT_TRUE
    // leaves this helper alone, so the calling test goes on after a failed insert.
    void pagamento(const QString &codice, const QList<std::pair<QString, QVariant>> &valori)
    {
        QList<std::pair<QString, QVariant>> v{{QStringLiteral("Codice Pagamento"), codice},
                                              {QStringLiteral("Descrizione Pagamento"),
                                               QStringLiteral("Pag ") + codice}};
        v += valori;
        ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Pagamenti"), v));
    }
};

TEST_P(GenerazioneTestoScadenze, DalCodiceEDalCliente)
{
    // Empties the table so that the codes inserted below cannot clash with existing ones and "009"
    // is certain to be missing.
    esegui(QStringLiteral("DELETE FROM \"Pagamenti\""));
    pagamento(QStringLiteral("001"),
              {{QStringLiteral("Tipo Pagamento"), QStringLiteral("RB")},
               {QStringLiteral("Numero Rate"), 3},
               {QStringLiteral("Numero Giorni Inizio Scadenza"), 30},
               {QStringLiteral("Numero Giorni Inizio Scadenza 2"), 60},
               {QStringLiteral("Numero Giorni Inizio Scadenza 3"), 90},
               {QStringLiteral("Flag Inizio Scadenza"), QStringLiteral("FM")},
               {QStringLiteral("Flag prima rata"), QStringLiteral("NO")}});
    pagamento(QStringLiteral("002"),
              {{QStringLiteral("Tipo Pagamento"), QStringLiteral("RD")},
               {QStringLiteral("Numero Rate"), 1},
               {QStringLiteral("Flag prima rata"), QStringLiteral("IV")}});
    esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"1 Mese Escluso\" = 8, \"Scadenza al\" = 10 "
                          "WHERE \"Codice Cliente\" = '000012'"));
    TestataDocumento t;
    t.tipoCliFor = QStringLiteral("C");
    t.controparte = QStringLiteral("000012");
    t.data = scData("15/06/2030");
    t.codicePagamento = QStringLiteral("001");
    TotaliDocumento tot;
    tot.totaleDaPagare = scImporto("100");
    // The month ends after 15/06 are 31/07, 31/08 and 30/09. August is excluded for this customer,
    // so the second date moves to 10/09 while the third keeps its own.
    EXPECT_EQ(GeneraTestoScadenze(db, t, tot, QStringLiteral("Fattura")),
              QStringLiteral("RB 31/07/30 33,34       RB 10/09/30 33,33       RB 30/09/30 33,33       "));
    EXPECT_TRUE(avvisi.testi().isEmpty());

    t.codicePagamento = QStringLiteral("002");
    EXPECT_EQ(GeneraTestoScadenze(db, t, tot, QStringLiteral("Fattura")), QStringLiteral("RD 15/06/30 100         "))
        << "one instalment takes the whole amount";
    EXPECT_TRUE(
        avvisi.contiene(QStringLiteral("Calcolo delle scadenze incompleto, il pagamento deve avere almeno 2 rate!")));

    avvisi.azzera();
    t.codicePagamento = QStringLiteral("009");
    t.acconto = scImporto("20");
    // An unknown code gives the message and no instalments, but the advance is still written.
    EXPECT_EQ(GeneraTestoScadenze(db, t, tot, QStringLiteral("Fattura")), QStringLiteral("CO 15/06/30 20          "));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Codice pagamento non trovato in archivio!")));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(GenerazioneTestoScadenze);

} // namespace
