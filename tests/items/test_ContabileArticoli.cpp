/*
 * Checks the stock totals of an item: first the figures derived from the twelve totals, without a
 * database, then the correction and browsing of the stored rows. A stored row is identified by
 * deposit, item code and lot, but only the item code travels in the calls; deposit and lot are
 * held by the ContabileArticoli object and change as it moves. A correction follows a load under
 * the same token, and is refused if the row has changed in between.
 */
#include "SupportoArticoli.h"

#include "core/RecordCondivisi.h"
#include "items/ContabileArticoli.h"

#include <cmath>

namespace {

struct CasoCalcolo
{
    const char *nome;
    std::array<double, 12> totali; // in the engine's column order
    double esistenza, disponibilita, pv, pc, ricarico, percRicarico, percMargine;
};

class Calcoli : public testing::TestWithParam<CasoCalcolo>
{};

TEST_P(Calcoli, Derivati)
{
    const auto &c = GetParam();
    TotaliMagazzino t;
    for (int i = 0; i < 12; ++i)
        t.totali[i] = c.totali[i];
    // The unload value is divided by the first unload column alone: 100/4, not 100/6. The mark-up
    // is the difference of the two average prices; its percentages are taken over the load price
    // (18,75/6,25) and over the sale price (18,75/25). Where a divisor is 0 the expected result is
    // 0, as the last two cases show.
    const auto s = ContabileArticoli::calcoli_articolo(t);
    EXPECT_DOUBLE_EQ(s.esistenza, c.esistenza);
    EXPECT_DOUBLE_EQ(s.disponibilita, c.disponibilita);
    EXPECT_NEAR(s.prezzoMedioVendita, c.pv, 1e-9);
    EXPECT_NEAR(s.prezzoMedioCarico, c.pc, 1e-9);
    EXPECT_NEAR(s.ricaricoMedio, c.ricarico, 1e-9);
    EXPECT_NEAR(s.percRicarico, c.percRicarico, 1e-9);
    EXPECT_NEAR(s.percMargine, c.percMargine, 1e-9);
}

// Columns: opening qty, opening value, loads, other loads, load value, unloads, other
// unloads, unload value, committed, committed value, ordered, ordered value.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    Calcoli,
    testing::Values(
        // 10 + 5 + 1 - 4 - 2 = 10; 10 - 3 + 7 = 14. PV 100/4 = 25; PC (40+60)/(5+1+10) = 6,25;
        // R 18,75; 300 %; 75 %.
        CasoCalcolo{"Esempio", {10, 40, 5, 1, 60, 4, 2, 100, 3, 0, 7, 0}, 10, 14, 25, 6.25, 18.75, 300, 75},
        CasoCalcolo{"SenzaScarichi", {10, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 10, 10, 0, 5, -5, -100, 0},
        // Unloads with no loads and no opening stock: PC 0, % mark-up 0, mark-up = PV.
        CasoCalcolo{"SenzaCarichi", {0, 0, 0, 0, 0, 2, 0, 30, 0, 0, 0, 0}, -2, -2, 15, 0, 15, 0, 100}),
    [](const auto &i) { return std::string(i.param.nome); });

class Contabile : public ArticoliDbTest
{
protected:
    void SetUp() override
    {
        ArticoliDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this test the inserts would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        eseguiOk(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\") "
                                "VALUES ('A1', 'Vite')"));
        eseguiOk(QStringLiteral("INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", \"Lotto\", "
                                "\"Quantità Carichi\", \"Valore Carichi\") VALUES ('000001', 'A1', '', 10, 50)"));
    }
    // Index 2 is the loaded quantity and index 4 the load value, which repeats the 50 of the
    // seeded row so that only the quantity differs.
    static RigaProgressivi riga(double carichi)
    {
        RigaProgressivi r;
        r.descrizione = QStringLiteral("Vite");
        r.totali.totali[2] = carichi;
        r.totali.totali[4] = 50;
        return r;
    }
    // The lot is not part of the condition, so this reads a definite row only while A1 has a
    // single lot in deposit 000001.
    double carichi()
    {
        return valore(QStringLiteral("SELECT \"Quantità Carichi\" FROM \"Contabile Articoli\" WHERE \"Deposito\" = "
                                     "'000001' AND \"Codice Articolo\" = 'A1'"))
            .toDouble();
    }
};

TEST_P(Contabile, CorrezioneScriveTotaliERiordino)
{
    ContabileArticoli c(db);
    // Completes the key before carica and salvaCorrezione, which receive just the item code. The
    // null lot has to match the empty string stored by SetUp.
    c.impostaDepositoLotto(QStringLiteral("000001"), QString());
    const qint32 t = NuovoTokenFinestra(db);
    // The lower-case code must find the row stored as A1.
    ASSERT_TRUE(c.carica(QStringLiteral("a1"), t));
    ASSERT_EQ(c.salvaCorrezione(QStringLiteral("A1"), riga(12), {1, 9, 4}, t), AnagraficaBase::Esito::Salvato);
    EXPECT_DOUBLE_EQ(carichi(), 12);
    EXPECT_DOUBLE_EQ(valore(QStringLiteral("SELECT \"Scorta Massima\" FROM \"Anagrafica Articoli\"")).toDouble(), 9);
    // A row that is not there is added under the key typed.
    c.impostaDepositoLotto(QStringLiteral("000002"), QStringLiteral("L1"));
    // Nothing is stored under this deposit and lot, so the load fails, yet the save that follows
    // must still succeed by inserting the row.
    EXPECT_FALSE(c.carica(QStringLiteral("A1"), t));
    ASSERT_EQ(c.salvaCorrezione(QStringLiteral("A1"), riga(3), {1, 9, 4}, t), AnagraficaBase::Esito::Salvato);
    EXPECT_EQ(righe(QStringLiteral("Contabile Articoli"),
                    QStringLiteral("\"Deposito\" = '000002' AND \"Lotto\" = 'L1'")),
              1);
}

// Movements applied after the window read the row: the correction is refused and the
// movements' totals stay.
TEST_P(Contabile, CorrezioneRifiutataDopoUnMovimento)
{
    ContabileArticoli c(db);
    c.impostaDepositoLotto(QStringLiteral("000001"), QString());
    const qint32 t = NuovoTokenFinestra(db);
    ASSERT_TRUE(c.carica(QStringLiteral("A1"), t));
    // Plain SQL stands in for the movements: it changes the quantity from 10 to 11 without using
    // the window's token.
    eseguiOk(
        QStringLiteral("UPDATE \"Contabile Articoli\" SET \"Quantità Carichi\" = 11 WHERE \"Codice Articolo\" = 'A1'"));
    EXPECT_EQ(c.salvaCorrezione(QStringLiteral("A1"), riga(20), {0, 0, 0}, t), AnagraficaBase::Esito::Rinunciato);
    EXPECT_TRUE(avvisi.testi()
                    .join(QLatin1Char('|'))
                    .contains(QStringLiteral("Il record è stato variato da un altro utente/istanza.")));
    EXPECT_DOUBLE_EQ(carichi(), 11);
    // Read again, the correction goes through.
    ASSERT_TRUE(c.carica(QStringLiteral("A1"), t));
    EXPECT_EQ(c.salvaCorrezione(QStringLiteral("A1"), riga(20), {0, 0, 0}, t), AnagraficaBase::Esito::Salvato);
    EXPECT_DOUBLE_EQ(carichi(), 20);
}

TEST_P(Contabile, NavigazioneInOrdineDiChiave)
{
    eseguiOk(QStringLiteral("INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", \"Lotto\") VALUES "
                            "('000001', 'A1', 'L2'), ('000002', 'A0', '')"));
    ContabileArticoli c(db);
    EXPECT_EQ(c.primo(), QStringLiteral("A1"));
    EXPECT_EQ(c.lotto(), QString());
    // The same argument gives A1 here and A0 two calls later, because the starting point includes
    // the deposit and lot left by the previous call. The order is deposit, item, lot: A0 comes
    // last since it lies in deposit 000002. These calls therefore cannot be reordered.
    EXPECT_EQ(c.successivo(QStringLiteral("A1")), QStringLiteral("A1"));
    EXPECT_EQ(c.lotto(), QStringLiteral("L2"));
    EXPECT_EQ(c.successivo(QStringLiteral("A1")), QStringLiteral("A0"));
    EXPECT_EQ(c.deposito(), QStringLiteral("000002"));
    // There is no row past the last one; the next call then steps back from this same row.
    EXPECT_FALSE(c.successivo(QStringLiteral("A0")));
    EXPECT_EQ(c.precedente(QStringLiteral("A0")), QStringLiteral("A1"));
    EXPECT_EQ(c.lotto(), QStringLiteral("L2"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(Contabile);

} // namespace
