/*
 * Checks the withholding helpers and the amounts that depend on them. The first group writes
 * reference and annotation tags, then parses the same strings back, so writer and reader must
 * agree on one format. The others check the pick lists and the codes taken from their entries, the
 * taxable amount proposed from a filled totals table, and, over random documents passed through
 * CalcolaTotali, the amount to pay. The default locale and the current session belong to the whole
 * process, so the tests that change them put the old value back.
 */
#include "core/Sessione.h"
#include "documents/RitenuteDocumento.h"
#include "documents/TotaliDocumento.h"
#include "support/AvvisiScriptati.h"

#include <QLocale>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Every tag written and read back, with the system's locale set to one with a decimal point:
// the texts must not follow it.
class TagRitenute : public testing::Test
{
protected:
    void SetUp() override
    {
        // A default-built QLocale is a copy of the current default, so it must be taken before
        // setDefault replaces that; TearDown gives it back to the tests that follow.
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_locale); }

private:
    QLocale m_locale;
};

TEST_F(TagRitenute, PercentualeRitenuta)
{
    struct Caso
    {
        double percentuale;
        const char *testo;
        // Value the reader must return; it differs from percentuale when writing rounds digits
        // away.
        double letta;
    };
    // The tag holds the percentage times 100, padded to four digits: 4 gives 0400 and 12.5 gives
    // 1250. 0.125 gives 12.5, which rounds up to 0013, so it reads back as 0.13.
    for (const Caso &c : {Caso{20, "<RA2000>", 20},
                          Caso{4, "<RA0400>", 4},
                          Caso{12.5, "<RA1250>", 12.5},
                          Caso{0.125, "<RA0013>", 0.13}}) {
        const QString rif = TestoRiferimentoRitenuta(c.percentuale, QString(), QString());
        EXPECT_EQ(rif, QString::fromLatin1(c.testo));
        EXPECT_DOUBLE_EQ(GetPercentualeRitenutaDaRif(rif), c.letta) << c.testo;
    }
    // A text of someone else before the tag does not hide it; no tag reads 0.
    EXPECT_DOUBLE_EQ(GetPercentualeRitenutaDaRif(QStringLiteral("ordine 12 <RA2000>")), 20);
    EXPECT_DOUBLE_EQ(GetPercentualeRitenutaDaRif(QStringLiteral("ordine 12")), 0);
    // The tag opens properly but holds no digits: the reader must give 0, as it does with no tag.
    EXPECT_DOUBLE_EQ(GetPercentualeRitenutaDaRif(QStringLiteral("<RAxx>")), 0);
}

TEST_F(TagRitenute, TipoECausale)
{
    const QString rif = TestoRiferimentoRitenuta(20, QStringLiteral("RT01"), QStringLiteral("A"));
    EXPECT_EQ(rif, QStringLiteral("<RA2000><TRRT01><CPA>"));
    EXPECT_EQ(GetTipoRitenutaDaRif(rif), QStringLiteral("RT01"));
    EXPECT_EQ(GetCausalePagamentoDaRif(rif), QStringLiteral("A"));
    // A causal of two characters must come back whole, so the reader cannot count on the single
    // letter of the case above.
    const QString due = TestoRiferimentoRitenuta(20, QStringLiteral("RT02"), QStringLiteral("L1"));
    EXPECT_EQ(GetCausalePagamentoDaRif(due), QStringLiteral("L1"));
    EXPECT_EQ(GetTipoRitenutaDaRif(due), QStringLiteral("RT02"));
    // Empty type and causal write no tag and read back empty.
    const QString senza = TestoRiferimentoRitenuta(20, QString(), QString());
    EXPECT_EQ(GetTipoRitenutaDaRif(senza), QString());
    EXPECT_EQ(GetCausalePagamentoDaRif(senza), QString());
}

TEST_F(TagRitenute, TipoDistintaSoloAllInizio)
{
    EXPECT_EQ(GetTipoDistintaRSM(QStringLiteral("<TD01><RA2000>")), QStringLiteral("01"));
    EXPECT_EQ(GetTipoDistintaRSM(QStringLiteral("<TDA>")), QStringLiteral("A"));
    // One leading space is enough for an empty result: the tag must start at the very first
    // character.
    EXPECT_EQ(GetTipoDistintaRSM(QStringLiteral(" <TD01>")), QString());
    EXPECT_EQ(GetTipoDistintaRSM(QStringLiteral("<RA2000><TD01>")), QString());
}

TEST_F(TagRitenute, CassaPrevidenza)
{
    // The text given to daTesto has a decimal point while the tag has a comma, even under the
    // English locale. The result is dereferenced unchecked, so the literals must be valid amounts.
    const QString ann = TestoAnnotazioniCassaPrev(*Valuta::daTesto(QStringLiteral("1234.56")), 4);
    EXPECT_EQ(ann, QStringLiteral("<IC1234,56><PC0400>"));
    EXPECT_EQ(GetImponibileCassaPrevDaAnn(ann), *Valuta::daTesto(QStringLiteral("1234.56")));
    EXPECT_DOUBLE_EQ(GetPercentualeCassaPrevDaAnn(ann), 4);
    // Large taxable: no thousands separator; half away from zero at two decimals.
    const QString grande = TestoAnnotazioniCassaPrev(*Valuta::daTesto(QStringLiteral("1234567.125")), 2.5);
    EXPECT_EQ(grande, QStringLiteral("<IC1234567,13><PC0250>"));
    // Rounding happens on writing and cannot be undone: the third decimal of 1234567.125 is gone
    // when the tag is read.
    EXPECT_EQ(GetImponibileCassaPrevDaAnn(grande), *Valuta::daTesto(QStringLiteral("1234567.13")));
    EXPECT_EQ(GetImponibileCassaPrevDaAnn(QStringLiteral("note")), Valuta());
    EXPECT_DOUBLE_EQ(GetPercentualeCassaPrevDaAnn(QStringLiteral("note")), 0);
}

TEST(ListeRitenute, VociECodici)
{
    EXPECT_EQ(TipologieRitenuta().size(), 7);
    // The first entry has an empty code, the value for which TestoRiferimentoRitenuta writes no
    // tag. The second argument is the length of the code: 4 for types, 2 or 1 for causals.
    EXPECT_EQ(CodiceVoce(TipologieRitenuta().first(), 4), QString());
    EXPECT_EQ(CodiceVoce(TipologieRitenuta().at(4), 4), QStringLiteral("RT04"));
    const QStringList vecchia = CausaliPagamento(false);
    const QStringList fe = CausaliPagamento(true);
    EXPECT_EQ(vecchia.size(), 24);
    EXPECT_EQ(fe.size(), 30);
    EXPECT_EQ(CodiceVoce(fe.first(), 2), QString());
    EXPECT_TRUE(fe.contains(QStringLiteral("ZO - Titolo diverso dai precedenti.")));
    EXPECT_FALSE(fe.contains(QStringLiteral("Z - Titolo diverso dai precedenti.")));
    EXPECT_TRUE(vecchia.contains(QStringLiteral("Z - Titolo diverso dai precedenti.")));
    EXPECT_EQ(CodiceVoce(vecchia.last(), 1), QStringLiteral("Z"));
    // The entry has a typographic apostrophe, so a search with a plain one would not find it.
    EXPECT_TRUE(vecchia.at(1).contains(QStringLiteral("nell’esercizio")));
}

TEST(ImponibileRitenuta, NettoSpeseEBolli)
{
    TotaliDocumento t;
    // Only the second and the last figure of each row enter the sum; 1000 and 900 differ from
    // them, so reading a wrong column changes the result.
    t.tabella[0] = {22, 40.004, 1000, 22, 0, 900, 800.005};
    t.tabella[1] = {10, 10, 200, 10, 0, 200, 200};
    t.bolli = Valuta::daIntero(2);
    // 40.004 + 800.005 (each to four decimals) + 10 + 200 + 2
    EXPECT_EQ(ImponibileRitenutaProposto(t), *Valuta::daTesto(QStringLiteral("1052.009")));
}

// Random documents: the amount to pay is the total less both withholdings, the rebate, the
// gifts and both advances. (Split-payment VAT is left out: it is taken off before the total and
// it are each rounded to the currency, so the shown figures may differ by a cent.)
TEST(DaPagare, TotaleMenoRitenuteEAcconti)
{
    AvvisiScriptati avvisi;
    Sessione &s = Sessione::corrente();
    const int decimali = s.azienda.DecimaliImporti;
    s.azienda.DecimaliImporti = 2;
    ContestoTotali c;
    // The code comes by reference and is normalised in place, "22" becoming "022". The last two
    // digits decide the rate, so 022, 822 and 922 all give 22.
    c.aliquota = [](QString &codice) {
        codice = codice.trimmed().rightJustified(3, QLatin1Char('0'));
        return codice.endsWith(QLatin1String("22")) ? 22.f : codice.endsWith(QLatin1String("10")) ? 10.f : 0.f;
    };
    c.splitPayment = [](const QString &) { return false; };
    c.fattureEsenti = [](const QString &) { return false; };
    // The fixed seed draws the same 300 documents at each run, so a failing case number can be
    // reproduced.
    QRandomGenerator g(20261215);
    // The generator draws whole cents and the factor 100 brings them to the raw unit of
    // ten-thousandths: importo(50) lies between 0.00 and 49.99.
    const auto importo = [&g](int massimo) { return Valuta::daGrezzo(qint64(g.bounded(massimo * 100)) * 100); };
    for (int prova = 0; prova < 300; ++prova) {
        TestataDocumento t;
        QList<RigaDocumento> righe;
        const int n = 1 + g.bounded(5);
        for (int i = 0; i < n; ++i) {
            RigaDocumento r;
            r.articolo = QStringLiteral("A");
            r.codiceIva = QStringList{"022", "010", "822", "922"}.at(g.bounded(4));
            r.importo = importo(5000);
            r.quantita = 1;
            righe << r;
        }
        t.speseTrasporto = importo(50);
        t.acconto = importo(300);
        t.acconto2 = importo(300);
        t.abbuono = importo(20);
        t.ritenute[0].importo = importo(400);
        t.ritenute[1].importo = importo(100);
        TotaliDocumento tot;
        ASSERT_TRUE(CalcolaTotali(t, righe, c, tot));
        // The total and the gifts are read from the result, the other amounts from the header, so
        // this proves the subtraction and not the total itself.
        const Valuta atteso = tot.totaleDocumento - t.ritenute[0].importo - t.ritenute[1].importo - t.abbuono
                              - tot.omaggi - t.acconto - t.acconto2;
        ASSERT_EQ(tot.totaleDaPagare, atteso) << "case " << prova;
    }
    s.azienda.DecimaliImporti = decimali;
}

} // namespace
