/*
 * Works out document totals from a header and a list of rows and compares them with figures
 * computed by hand. CalcolaTotali gathers the rows by VAT code into a table of five slots, then
 * derives discounts, expenses, gifts, stamps and the amount to pay, asking a ContestoTotali for
 * rates and settings. The fixture answers those questions from its own small tables, which a test
 * fills before calculating. Rounding follows the decimals held in the shared session, so they are
 * set to two for the amount checks and put back afterwards. The closing tests cover rounding in
 * one step and the fixed-width text of the VAT table.
 */
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "documents/RigheDocumento.h"
#include "documents/TotaliDocumento.h"
#include "support/AvvisiScriptati.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

// Totals worked out by hand from the rules, on two-decimal amounts.
class TotaliDocumentoTest : public testing::Test
{
protected:
    // The session outlives the test, so its decimals are saved before being overwritten and
    // TearDown restores them. The callbacks capture this and read the tables when called, which
    // lets a test fill split or esenti after the set-up.
    void SetUp() override
    {
        Sessione &s = Sessione::corrente();
        m_decimali = s.azienda.DecimaliImporti;
        s.azienda.DecimaliImporti = 2;
        // The code is padded in place, so the caller sees the three-digit form. The rate is looked
        // up by the last two digits: 822 and 922 both read 022 and get 22 %. An unknown code gives
        // 0.
        c.aliquota = [this](QString &codice) {
            codice = codice.trimmed().rightJustified(3, QLatin1Char('0'));
            return aliquote.value(QStringLiteral("0") + codice.right(2), 0);
        };
        // Matches the code as given, with no reduction to the last two digits as in the
        // neighbouring callbacks.
        c.splitPayment = [this](const QString &codice) { return split.contains(codice); };
        c.fattureEsenti = [this](const QString &codice) {
            return esenti.contains(QStringLiteral("0") + codice.right(2));
        };
        c.titolo = QStringLiteral("Fattura immediata");
    }
    void TearDown() override { Sessione::corrente().azienda.DecimaliImporti = m_decimali; }

    // The amount is set directly, with no price or discount behind it, so a test controls exactly
    // what enters the totals.
    static RigaDocumento riga(const QString &iva, double importo, double quantita = 1)
    {
        RigaDocumento r;
        r.articolo = QStringLiteral("A");
        r.codiceIva = iva;
        r.importo = Valuta::daDouble(importo);
        r.quantita = quantita;
        return r;
    }

    // A wrong return value is recorded as a failure but the totals are still handed back, so the
    // caller's own checks run too.
    TotaliDocumento calcola(const TestataDocumento &t, const QList<RigaDocumento> &righe, bool atteso = true)
    {
        TotaliDocumento tot;
        EXPECT_EQ(CalcolaTotali(t, righe, c, tot), atteso);
        return tot;
    }

    // 022 and 023 share a rate but are distinct codes and take distinct slots, which the
    // collection expenses test relies on.
    QHash<QString, float> aliquote = {{QStringLiteral("022"), 22.f},
                                      {QStringLiteral("023"), 22.f},
                                      {QStringLiteral("010"), 10.f},
                                      {QStringLiteral("004"), 4.f},
                                      {QStringLiteral("005"), 5.f},
                                      {QStringLiteral("015"), 0.f},
                                      {QStringLiteral("008"), 0.f}};
    QStringList split;
    QStringList esenti;
    ContestoTotali c;
    AvvisiScriptati avvisi;

private:
    int m_decimali = 2;
};

TEST_F(TotaliDocumentoTest, ScontiDiTestataInCascata)
{
    TestataDocumento t;
    t.scontoCliente = 10;
    t.scontoCliente2 = 5;
    t.scontoPagamento = 2;
    // Both rows have code 022 and share slot 0. The discounts apply one after the other: 1000 x
    // 0.90 x 0.95 = 855, then x 0.98 = 837.90. Added together, the 17 % would give 830 instead.
    const auto tot = calcola(t, {riga(QStringLiteral("022"), 600), riga(QStringLiteral("022"), 400)});
    EXPECT_DOUBLE_EQ(tot.tabella[0].codice, 22);
    EXPECT_DOUBLE_EQ(tot.tabella[0].imponibile, 1000);
    EXPECT_NEAR(tot.tabella[0].imponibile2, 855.00, 1e-9);
    EXPECT_NEAR(tot.tabella[0].imponibile3, 837.90, 1e-9);
    EXPECT_EQ(tot.nettoMerce, Valuta::daTesto(QStringLiteral("837.90")));
    EXPECT_EQ(tot.totaleMerce, Valuta::daIntero(1000));
    // 837.90 + 22 % (184.338, shown 184.34): the total keeps the unrounded VAT sum.
    EXPECT_EQ(tot.totaleDocumento, Valuta::daTesto(QStringLiteral("1022.24")));
    EXPECT_DOUBLE_EQ(tot.totaleImposta, 184.34);
}

TEST_F(TotaliDocumentoTest, SpeseRipartiteSulNettoPerAliquota)
{
    TestataDocumento t;
    t.speseTrasporto = Valuta::daIntero(50);
    // The expenses follow the net goods: 50 over 1000 is 0.05, so 40 goes with the 800 and 10 with
    // the 200. They are taxed at their slot's rate: 840 x 22 % = 184.80 and 210 x 10 % = 21.00.
    // Hence 1050 + 205.80 = 1255.80.
    const auto tot = calcola(t, {riga(QStringLiteral("022"), 800), riga(QStringLiteral("010"), 200)});
    EXPECT_NEAR(tot.tabella[0].spese, 40.00, 1e-9);
    EXPECT_NEAR(tot.tabella[1].spese, 10.00, 1e-9);
    EXPECT_NEAR(tot.tabella[0].iva, 184.80, 1e-9);
    EXPECT_NEAR(tot.tabella[1].iva, 21.00, 1e-9);
    EXPECT_EQ(tot.totaleDocumento, Valuta::daTesto(QStringLiteral("1255.80")));
    EXPECT_EQ(tot.totaleDaPagare, Valuta::daTesto(QStringLiteral("1255.80")));
    EXPECT_NEAR(tot.totaleImponibile, 1050.00, 1e-9);
}

TEST_F(TotaliDocumentoTest, SpeseDiIncassoNelPrimoSlotDellaLoroAliquota)
{
    c.codiceIvaSpeseIncasso = QStringLiteral("022");
    c.aliquotaSpeseIncasso = 22.f;
    TestataDocumento t;
    t.speseTrasporto = Valuta::daIntero(20);
    t.speseIncasso = Valuta::daIntero(5);
    const auto tot = calcola(t,
                             {riga(QStringLiteral("010"), 100),
                              riga(QStringLiteral("022"), 100),
                              riga(QStringLiteral("023"), 200)});
    // Transport spreads over 400 of net goods (ratio 0.05); collection goes to the 022 slot only.
    EXPECT_NEAR(tot.tabella[0].spese, 5.00, 1e-9);
    EXPECT_NEAR(tot.tabella[1].spese, 5.00 + 5.00, 1e-9);
    EXPECT_NEAR(tot.tabella[2].spese, 10.00, 1e-9);
    EXPECT_NEAR(tot.tabella[1].iva, 110 * 0.22, 1e-9);
    // Taxable 400 + 20 + 5 = 425, plus VAT of 10.50 on 105, 24.20 on 110 and 46.20 on 210, which
    // is 80.90 in all. The 023 slot has the collection rate too, but only the first slot at that
    // rate receives the 5.00.
    EXPECT_EQ(tot.totaleDocumento, Valuta::daTesto(QStringLiteral("505.90")));

    // No slot at the collection rate: it takes a free slot with its code.
    const auto solo10 = calcola(t, {riga(QStringLiteral("010"), 100)});
    EXPECT_DOUBLE_EQ(solo10.tabella[1].codice, 22);
    EXPECT_NEAR(solo10.tabella[1].spese, 5.00, 1e-9);
    EXPECT_NEAR(solo10.tabella[1].iva, 1.10, 1e-9);
}

TEST_F(TotaliDocumentoTest, SenzaRigheLeSpeseHannoLIvaStandard)
{
    c.aliquotaStandard = 22;
    TestataDocumento t;
    t.speseTrasporto = Valuta::daIntero(10);
    t.speseIncasso = Valuta::daIntero(5);
    t.speseVarie = Valuta::daIntero(7);
    const auto tot = calcola(t, {});
    EXPECT_EQ(tot.nettoMerce, Valuta());
    // Transport and collection, 15.00 together, bear 3.30 of VAT at the standard rate, while the
    // 7.00 of speseVarie enters without any: 22.00 + 3.30 = 25.30.
    EXPECT_EQ(tot.totaleDocumento, Valuta::daTesto(QStringLiteral("25.30")));
}

// A gift keeps its own slot beside the ordinary code but is taxed at the same rate. It counts in
// full in the document total and is taken off only in the amount to pay.
TEST_F(TotaliDocumentoTest, OmaggiDelleSerie8E9)
{
    TestataDocumento t;
    const auto tot = calcola(t,
                             {riga(QStringLiteral("022"), 1000),
                              riga(QStringLiteral("822"), 100),
                              riga(QStringLiteral("922"), 50)});
    EXPECT_DOUBLE_EQ(tot.tabella[0].codice, 22);
    EXPECT_DOUBLE_EQ(tot.tabella[1].codice, 822);
    EXPECT_DOUBLE_EQ(tot.tabella[2].codice, 922);
    EXPECT_DOUBLE_EQ(tot.tabella[1].aliquota, 22);
    EXPECT_DOUBLE_EQ(tot.tabella[2].aliquota, 22);
    // The 822 row with its VAT (122.00), the 922 row without (50.00).
    EXPECT_EQ(tot.omaggi, Valuta::daIntero(172));
    // VAT is due on sold goods and gifts alike: 1150 x 22 % = 253.
    EXPECT_EQ(tot.totaleDocumento, Valuta::daIntero(1150 + 253));
    EXPECT_EQ(tot.totaleDaPagare, Valuta::daIntero(1150 + 253 - 172));

    t.scontoCliente = 10;
    // Called on its own, CalcolaOmaggi applies the header discount as well: 100 less 10 % is 90,
    // plus 22 % makes 109.80.
    EXPECT_EQ(CalcolaOmaggi(t, {riga(QStringLiteral("822"), 100)}, c), Valuta::daTesto(QStringLiteral("109.80")));
}

TEST_F(TotaliDocumentoTest, OmaggiConPrezziIvaInclusa)
{
    TestataDocumento t;
    t.scorporoIva = true;
    // 122.00 VAT included at 22 %: 100.00 taxable and 22.00 VAT, the whole of it given away.
    auto tot = calcola(t, {riga(QStringLiteral("822"), 122)});
    EXPECT_EQ(tot.totaleDocumento, Valuta::daIntero(122));
    EXPECT_EQ(tot.omaggi, Valuta::daIntero(122));
    EXPECT_EQ(tot.totaleDaPagare, Valuta());
    // Series 9 charges the VAT: the 100.00 given away, the 22.00 to pay.
    tot = calcola(t, {riga(QStringLiteral("922"), 122)});
    EXPECT_EQ(tot.omaggi, Valuta::daIntero(100));
    EXPECT_EQ(tot.totaleDaPagare, Valuta::daIntero(22));
    // Beside a sold row, with a 10 % discount: 244.00 less 10 % is 219.60, half of it a gift.
    t.scontoCliente = 10;
    // In taxable terms 219.60 is 180.00 plus 39.60 of VAT, so each of the two slots holds 90.00
    // and 19.80.
    tot = calcola(t, {riga(QStringLiteral("022"), 122), riga(QStringLiteral("822"), 122)});
    EXPECT_EQ(tot.totaleDocumento, Valuta::daTesto(QStringLiteral("219.60")));
    EXPECT_EQ(tot.omaggi, Valuta::daTesto(QStringLiteral("109.80")));
    EXPECT_EQ(tot.totaleDaPagare, Valuta::daTesto(QStringLiteral("109.80")));
}

TEST_F(TotaliDocumentoTest, BolloEsenteSoloConUnImportoEsente)
{
    esenti << QStringLiteral("015");
    c.importiFissi.bolloFatturaEsente = Valuta::daIntero(2);
    TestataDocumento t;
    // Needed for the stamp to reach the totals; BolliPerEsenzioni gives its amount without this
    // flag.
    t.addebitoBolli = true;
    // A minimum of 0: no exempt row, no stamp.
    EXPECT_EQ(BolliPerEsenzioni(t, {riga(QStringLiteral("022"), 100)}, c), Valuta());
    EXPECT_EQ(calcola(t, {riga(QStringLiteral("022"), 100)}).bolli, Valuta());
    EXPECT_EQ(BolliPerEsenzioni(t, {}, c), Valuta());
    // Any exempt amount reaches it.
    EXPECT_EQ(BolliPerEsenzioni(t, {riga(QStringLiteral("015"), 0.01)}, c), Valuta::daIntero(2));
    EXPECT_EQ(calcola(t, {riga(QStringLiteral("015"), 10)}).bolli, Valuta::daIntero(2));
    // At the minimum exactly the stamp is due.
    c.importiFissi.importoMinimoFattura = Valuta::daTesto(QStringLiteral("77.47")).value();
    EXPECT_EQ(BolliPerEsenzioni(t, {riga(QStringLiteral("015"), 77.47)}, c), Valuta::daIntero(2));
    EXPECT_EQ(BolliPerEsenzioni(t, {riga(QStringLiteral("015"), 77.46)}, c), Valuta());
}

TEST_F(TotaliDocumentoTest, ScorporoERitenuteEAcconti)
{
    TestataDocumento t;
    t.scorporoIva = true;
    t.acconto = Valuta::daIntero(20);
    t.abbuono = Valuta::daTesto(QStringLiteral("0.50")).value();
    t.ritenute[0].importo = Valuta::daIntero(10);
    // 122 / 1.22 leaves 100 taxable. The deposit, the allowance and the withholding reduce only
    // what is to be paid: 122 - 20 - 0.50 - 10 = 91.50.
    const auto tot = calcola(t, {riga(QStringLiteral("022"), 122)});
    EXPECT_NEAR(tot.tabella[0].imponibile, 100.00, 1e-9);
    EXPECT_EQ(tot.totaleDocumento, Valuta::daIntero(122));
    EXPECT_EQ(tot.totaleDaPagare, Valuta::daTesto(QStringLiteral("91.50")));
}

TEST_F(TotaliDocumentoTest, SplitPaymentTolgeLIvaDaPagare)
{
    split << QStringLiteral("022");
    TestataDocumento t;
    // The VAT is 220 on the first row and 10 on the second. The document total includes both,
    // 1330, but only the 220 of the split code is left out of the amount to pay.
    const auto tot = calcola(t, {riga(QStringLiteral("022"), 1000), riga(QStringLiteral("010"), 100)});
    EXPECT_EQ(tot.totaleSplitPayment, Valuta::daIntero(220));
    EXPECT_EQ(tot.totaleDocumento, Valuta::daIntero(1330));
    EXPECT_EQ(tot.totaleDaPagare, Valuta::daIntero(1110));
}

TEST_F(TotaliDocumentoTest, IlSestoCodiceIvaVieneRifiutato)
{
    TestataDocumento t;
    QList<RigaDocumento> righe;
    for (const char *codice : {"022", "010", "004", "005", "015"})
        righe << riga(QString::fromLatin1(codice), 10);
    TotaliDocumento tot;
    // Five codes fill the table exactly and must still be accepted.
    ASSERT_TRUE(CalcolaTotali(t, righe, c, tot));
    righe << riga(QStringLiteral("008"), 10);
    TotaliDocumento rifiutato;
    // A marker value: after a refusal the caller's totals must be found as they were.
    rifiutato.totaleDocumento = Valuta::daIntero(99);
    EXPECT_FALSE(CalcolaTotali(t, righe, c, rifiutato));
    EXPECT_EQ(rifiutato.totaleDocumento, Valuta::daIntero(99)) << "no partial totals";
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Impossibile gestire piu' di 5 codici IVA.")});

    // Collection expenses needing a sixth slot stop the totals with their own message.
    c.codiceIvaSpeseIncasso = QStringLiteral("023");
    // No slot has a rate of 99, so the expenses cannot join an existing one and need a new slot.
    // The sixth row is removed below, leaving the expenses as the only cause of refusal.
    c.aliquotaSpeseIncasso = 99.f;
    t.speseIncasso = Valuta::daIntero(2);
    righe.removeLast();
    EXPECT_FALSE(CalcolaTotali(t, righe, c, rifiutato));
    EXPECT_EQ(avvisi.testi().last(), QStringLiteral("Impossibile gestire piu' di 5 codici iva."));
}

TEST_F(TotaliDocumentoTest, BolliPerScaglioniTratteEdEsenzioni)
{
    TestataDocumento t;
    t.addebitoBolli = true;
    c.importiFissi.finoA[0] = Valuta::daTesto(QStringLiteral("129.11")).value();
    c.importiFissi.finoA[1] = Valuta::daIntero(1000);
    c.importiFissi.importo[1] = Valuta::daIntero(2);
    // Three instalments of 1200 are 400 each, above 129.11 and within 1000, so each owes 2.00 and
    // the stamps come to 6.00. Code 008 has no VAT, which keeps the instalments round.
    c.pagamento = {true, QStringLiteral("RB"), QStringLiteral("NO"), 3};
    auto tot = calcola(t, {riga(QStringLiteral("008"), 1200)});
    EXPECT_EQ(tot.bolli, Valuta::daIntero(6));
    EXPECT_EQ(tot.totaleDocumento, Valuta::daIntero(1206));

    // Kind TR brings the bolloTratta settings into play; by the brackets alone a single instalment
    // of 1000 would owe just 2.00.
    c.pagamento = {true, QStringLiteral("TR"), QStringLiteral("NO"), 1};
    c.importiFissi.bolloTrattaItaliana = 12;
    c.importiFissi.arrotondamentoBolloTratta = Valuta::daIntero(1);
    c.importiFissi.valoreMinimoBolloTratta = Valuta::daIntero(1);
    tot = calcola(t, {riga(QStringLiteral("008"), 1000)});
    EXPECT_EQ(tot.bolli, Valuta::daIntero(13));

    t.addebitoBolli = false;
    EXPECT_EQ(calcola(t, {riga(QStringLiteral("008"), 1000)}).bolli, Valuta());

    esenti << QStringLiteral("015");
    c.importiFissi.importoMinimoFattura = Valuta::daTesto(QStringLiteral("77.47")).value();
    c.importiFissi.bolloFatturaEsente = Valuta::daIntero(2);
    // The minimum is compared with the discounted amount: 80 less 5 % is 76.00, below 77.47, while
    // 82 gives 77.90 and reaches it.
    t.scontoCliente = 5;
    EXPECT_EQ(BolliPerEsenzioni(t, {riga(QStringLiteral("015"), 80)}, c), Valuta());
    EXPECT_EQ(BolliPerEsenzioni(t, {riga(QStringLiteral("015"), 82)}, c), Valuta::daIntero(2));
    // With an exchange rate of 2 the minimum becomes 154.94 and the stamp 4.00. So 77.90 no longer
    // reaches it, while 200 less 5 % = 190 does.
    t.cambio = 2;
    EXPECT_EQ(BolliPerEsenzioni(t, {riga(QStringLiteral("015"), 82)}, c), Valuta()) << "the minimum doubles too";
    EXPECT_EQ(BolliPerEsenzioni(t, {riga(QStringLiteral("015"), 200)}, c), Valuta::daIntero(4));
}

TEST_F(TotaliDocumentoTest, RateNoConResiduoSullaPrima)
{
    // 100.00 in three instalments: 33.34 first (residue 0.01), so it falls in the second bracket.
    c.importiFissi.finoA[0] = Valuta::daTesto(QStringLiteral("33.33")).value();
    c.importiFissi.importo[0] = Valuta::daIntero(1);
    c.importiFissi.finoA[1] = Valuta::daIntero(100);
    c.importiFissi.importo[1] = Valuta::daIntero(5);
    c.pagamento = {true, QStringLiteral("RB"), QStringLiteral("NO"), 3};
    TestataDocumento t;
    t.addebitoBolli = true;
    // A bracket's upper limit belongs to it: the two instalments of 33.33 meet the first limit
    // exactly and owe 1.00 each, while the first instalment, 33.34, owes 5.00.
    EXPECT_EQ(calcola(t, {riga(QStringLiteral("008"), 100)}).bolli, Valuta::daIntero(5 + 1 + 1));

    // Here a single instalment is not enough for kind IV. Only the warning is checked, so the
    // totals are discarded.
    c.pagamento = {true, QStringLiteral("RB"), QStringLiteral("IV"), 1};
    (void) calcola(t, {riga(QStringLiteral("008"), 100)});
    EXPECT_TRUE(
        avvisi.contiene(QStringLiteral("Calcolo delle scadenze incompleto, il pagamento deve avere almeno 2 rate!")));
}

// A slot's VAT whose third to fifth decimals sit just under half a cent is rounded once, down:
// through four decimals first it would end a cent up, and so would the total.
struct IvaSottoIlMezzoCentesimo
{
    const char *nome;
    const char *codice;
    double importo;
    double sconto;
    const char *iva;    // 3.824975 is 3.82, never 3.8250 then 3.83
    const char *netto;  // the net goods as shown
    const char *totale; // net goods (unrounded) plus the rounded VAT, rounded once
};

// Joins the fixture, with its rates and session decimals, to the parameter interface, so these
// cases use the same context as the plain tests.
class IvaArrotondataUnaVolta : public TotaliDocumentoTest, public testing::WithParamInterface<IvaSottoIlMezzoCentesimo>
{};

TEST_P(IvaArrotondataUnaVolta, DalValoreEsattoAiCentesimi)
{
    const auto &k = GetParam();
    TestataDocumento t;
    t.scontoCliente = k.sconto;
    // There is one row, hence one slot: the slot's VAT, the table's VAT and totaleImposta must all
    // agree.
    const auto tot = calcola(t, {riga(QString::fromLatin1(k.codice), k.importo)});
    const Valuta iva = Valuta::daTesto(QString::fromLatin1(k.iva)).value();
    EXPECT_EQ(ImpostaSlotIva(tot.tabella[0], t.valuta), iva);
    EXPECT_EQ(ImpostaTabellaIva(tot.tabella, t.valuta), iva);
    EXPECT_DOUBLE_EQ(tot.totaleImposta, iva.toDouble());
    EXPECT_EQ(tot.nettoMerce, Valuta::daTesto(QString::fromLatin1(k.netto)));
    // Shows how one cent would spread: in the first case VAT of 3.83 would give 17.38625 + 3.83 =
    // 21.21625, shown as 21.22 instead of 21.21.
    EXPECT_EQ(tot.totaleDocumento, Valuta::daTesto(QString::fromLatin1(k.totale)));
    EXPECT_EQ(tot.totaleDaPagare, tot.totaleDocumento);
}

// Test names cannot hold a decimal point, so an e stands in for it: Sconto12e5 is the case with a
// 12.5 % discount.
INSTANTIATE_TEST_SUITE_P(Casi,
                         IvaArrotondataUnaVolta,
                         testing::Values(
                             // 17.38625 x 22 % = 3.824975
                             IvaSottoIlMezzoCentesimo{"Sconto12e5", "022", 19.87, 12.5, "3.82", "17.39", "21.21"},
                             // 16.4318 x 22 % = 3.614996
                             IvaSottoIlMezzoCentesimo{"Sconto3", "022", 16.94, 3, "3.61", "16.43", "20.04"},
                             // 9.79545 x 22 % = 2.154999; 9.79545 + 2.15 = 11.94545
                             IvaSottoIlMezzoCentesimo{"Sconto0e25", "022", 9.82, 0.25, "2.15", "9.80", "11.95"},
                             // 23.949975 x 10 % = 2.3949975
                             IvaSottoIlMezzoCentesimo{"Aliquota10", "010", 24.01, 0.25, "2.39", "23.95", "26.34"},
                             // 14.1249 x 4 % = 0.564996
                             IvaSottoIlMezzoCentesimo{"Aliquota4", "004", 14.34, 1.5, "0.56", "14.12", "14.68"}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST(ImportoDocumento, ArrotondatoUnaVoltaMezzoInSu)
{
    Sessione &s = Sessione::corrente();
    // This test has no fixture to look after the shared session, so it saves the decimals itself.
    const int decimali = s.azienda.DecimaliImporti;
    s.azienda.DecimaliImporti = 2;
    // 7.99 less 4.95 % is 7.594495: 7.59, not 7.60 through 7.5945.
    EXPECT_EQ(ImportoDocumento(7.99 * (1 - 4.95 / 100), QString()), Valuta::daTesto(QStringLiteral("7.59")));
    EXPECT_EQ(ImportoDocumento(0.28498, QString()), Valuta::daTesto(QStringLiteral("0.28")));
    // Ties go away from zero, on the decimal value the number stands for.
    EXPECT_EQ(ImportoDocumento(1.005, QString()), Valuta::daTesto(QStringLiteral("1.01")));
    // As doubles, 1.005 and 2.675 lie slightly below the tie, so rounding the raw binary value
    // would give 1.00 and -2.67. The product below stands for 0.435, another tie, and must give
    // 0.44.
    EXPECT_EQ(ImportoDocumento(-2.675, QString()), Valuta::daTesto(QStringLiteral("-2.68")));
    EXPECT_EQ(ImportoDocumento(0.145 * 3, QString()), Valuta::daTesto(QStringLiteral("0.44")));
    // A row's amount, from price, quantity and discounts.
    RigaDocumento r;
    r.prezzo = Valuta::daTesto(QStringLiteral("7.99")).value();
    r.quantita = 1;
    r.sconto1 = 4.95;
    AggiornaImporto(r, QString());
    EXPECT_EQ(r.importo, Valuta::daTesto(QStringLiteral("7.59")));
    // EXPECT checks carry on after a failure, so this line is still reached; an ASSERT above would
    // return early and leave the session changed.
    s.azienda.DecimaliImporti = decimali;
}

TEST(TabellaIvaTesto, CinqueSlotDi42CaratteriConIlSegno)
{
    TabellaIva t{};
    t[0].codice = 22;
    t[0].imponibile = 1234.5;
    t[0].aliquota = 22;
    t[1].codice = 822;
    t[1].imponibile = -100.25;
    t[1].aliquota = 22;
    const QString s = TestoTabellaIva(t);
    // Five slots of three fields, code, taxable amount and rate, at 14 characters each: 5 x 3 x 14
    // = 210. A field has ten digits, a comma and three decimals.
    ASSERT_EQ(s.size(), 210);
    EXPECT_EQ(s.left(42), QStringLiteral("0000000022,0000000001234,5000000000022,000"));
    // Slot 1 starts at 42, so its taxable amount is at 42 + 14 = 56. The minus sign takes the
    // place of the first digit and the width stays 14.
    EXPECT_EQ(s.mid(56, 14), QStringLiteral("-000000100,250"));
    const TabellaIva l = TabellaIvaDaTesto(s);
    EXPECT_DOUBLE_EQ(l[1].codice, 822);
    EXPECT_DOUBLE_EQ(l[1].imponibile, -100.25);
    EXPECT_DOUBLE_EQ(l[0].imponibile, 1234.5);
    // A slot never filled is written as zeros and must be read back as free.
    EXPECT_TRUE(l[4].libero());
}

// Each field of the table read to the very double the general number reading gives: the
// program's own shape, blanks around, thousands points, a shorter text, and what is no number.
TEST(TabellaIvaTesto, CampiLettiComeLaLetturaDeiNumeri)
{
    for (const char *campo : {"0000000022,000",
                              "-000000100,250",
                              "2000          ",
                              "   022        ",
                              "- 7,25",
                              "0,3",
                              ",5",
                              "5,",
                              "1.234,5",
                              "1.5",
                              "-0,000",
                              "1234567,891",
                              "0,00000000001",
                              "99999999999999",
                              "1,2.3",
                              "1,2,3",
                              "+3",
                              "1e3",
                              "abc",
                              "-",
                              "\t5",
                              "",
                              "12 3"}) {
        const QString testo = QString::fromUtf8(campo).leftJustified(14);
        QString tabella = TestoTabellaIva(TabellaIva{});
        // Position 14 is the taxable amount of slot 0. The text is padded to 14 so that the
        // replacement leaves the other fields at their offsets.
        tabella.replace(14, 14, testo);
        const double letto = TabellaIvaDaTesto(tabella)[0].imponibile;
        const double atteso = NumNullToZero(testo);
        // The bits are compared because == holds 0.0 and -0.0 equal, which would hide a lost sign
        // in the case of -0,000.
        EXPECT_EQ(std::bit_cast<quint64>(letto), std::bit_cast<quint64>(atteso)) << campo << " " << letto;
    }
    // A text shorter than the table: the fields beyond it are zero.
    const TabellaIva corta = TabellaIvaDaTesto(QStringLiteral("0000000022,0000000000010,5"));
    EXPECT_EQ(corta[0].codice, 22);
    EXPECT_EQ(corta[0].imponibile, 10.5);
    EXPECT_EQ(corta[0].aliquota, 0);
}

} // namespace
