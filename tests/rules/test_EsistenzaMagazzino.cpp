/*
 * Checks the stock rules against a small fixed warehouse: quantities on hand and available,
 * production commitments, average cost, lot codes and expiry dates. SetUp writes the deposits,
 * stock rows and production orders, and the first cases compare the rules' answers with sums
 * worked out by hand from those rows, so changing one fixture number shifts expectations in
 * several places. Some cases add or update rows between checks, so the order of their statements
 * matters. The last case needs no database and works on the session's shared list of used lots.
 */
#include "ProvaMagazzino.h"

#include "rules/EsistenzaMagazzino.h"
#include "rules/LottiMagazzino.h"

namespace {

// Item A is spread over lots and deposits so that the figures at each level differ: 11 on hand for
// lot L1 in 000001, 16 for the whole deposit, 123 over the three deposits. A rule that sums at the
// wrong level therefore gives a visibly different number.
class Esistenza : public ProvaMagazzino
{
protected:
    void SetUp() override
    {
        ProvaMagazzino::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so without
        // this test the inserts below would run on a fixture that was never prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Emptied first so that the three deposits below are the only ones registered. Their last
        // value marks own goods (1) or third parties' goods (0), which the rules on the other
        // deposits depend on.
        esegui(QStringLiteral("DELETE FROM \"Depositi\""));
        for (const auto &[d, proprio] : {std::pair{"000001", 1}, {"000002", 1}, {"000003", 0}})
            esegui(
                QStringLiteral(
                    "INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\", \"Proprietà merce\") VALUES (?, ?, ?)"),
                {QString::fromLatin1(d), QStringLiteral("Dep ") + QString::fromLatin1(d), proprio});
        // Item A: two lots in 000001, stock in 000002 and in the third parties' 000003.
        stock("000001", "A", "L1", 10, 4, 1, 3, 1, 2, 5);
        // Lot L2 has 0 + 6 - 1 = 5 on hand, with nothing ordered or committed.
        stock("000001", "A", "L2", 0, 6, 0, 1, 0, 0, 0);
        // Stock without a lot: 7 on hand and 1 ordered, so 8 available before production draws its
        // share.
        stock("000002", "A", "", 7, 0, 0, 0, 0, 1, 0);
        stock("000003", "A", "", 100, 0, 0, 0, 0, 0, 0);
        // Released order 1 draws 5 of A from 000001, released order 2 draws 3 from 000002,
        // proposed order 3 would draw 50 from 000001.
        odp(1, 1, "000001", "A", 5);
        odp(2, 1, "000002", "A", 3);
        odp(3, 0, "000001", "A", 50);
        // Released like orders 1 and 2, but on the third parties' deposit. The expected 8 released
        // pieces of A are 5 + 3, so these 9 must stay out of that total.
        odp(4, 1, "000003", "A", 9);
    }
    // Writes one stock row. The quantities come in the order opening, loads, other loads, unloads,
    // other unloads, ordered, committed; being plain doubles, two swapped arguments compile
    // without complaint. Stock on hand is the first three minus the next two.
    void stock(const char *dep,
               const char *art,
               const char *lotto,
               double gi,
               double car,
               double altri,
               double sca,
               double altriSca,
               double ord,
               double imp)
    {
        // The values follow from the quantities, 2 a piece for the opening stock and 3 a piece for
        // both kinds of load, so that the average cost can be worked out by hand.
        esegui(QStringLiteral("INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", \"Lotto\", "
                              "\"Quantità Giacenza Iniziale\", \"Quantità Carichi\", \"Quantità altri Carichi\", "
                              "\"Quantità Scarichi\", \"Quantità altri Scarichi\", \"Quantità Ordinato\", "
                              "\"Quantità Impegnato\", \"Valore Giacenza Iniziale\", \"Valore Carichi\") "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {QString::fromLatin1(dep),
                QString::fromLatin1(art),
                QString::fromLatin1(lotto),
                gi,
                car,
                altri,
                sca,
                altriSca,
                ord,
                imp,
                gi * 2,
                (car + altri) * 3});
    }
    // Writes a production order with a single component row. The deposit and the state sit on the
    // header and the component on the row, so a rule must join the two by order number to know
    // what a deposit has to supply.
    void odp(int numero, int stato, const char *deposito, const char *componente, double quantita)
    {
        esegui(QStringLiteral(
                   "INSERT INTO \"ODP Testate\" (\"Numero ODP\", \"Stato\", \"Deposito componenti\") VALUES (?, ?, ?)"),
               {numero, stato, QString::fromLatin1(deposito)});
        esegui(QStringLiteral("INSERT INTO \"ODP Righe\" (\"Numero ODP\", \"Numero Riga\", \"Codice componente\", "
                              "\"Quantità richiesta\") VALUES (?, 1, ?, ?)"),
               {numero, QString::fromLatin1(componente), quantita});
    }
};

TEST_P(Esistenza, PerDepositoETotale)
{
    // 000001: L1 10+4+1-3-1 = 11, L2 6-1 = 5: stock 16; ordered 2, committed 5.
    EXPECT_DOUBLE_EQ(GetEsistenzaDeposito(db, QStringLiteral("000001"), QStringLiteral("A")), 16);
    // The last 5 is the draw of released order 1. The 50 of proposed order 3 must not count, or
    // the result would be -42 instead of 8.
    EXPECT_DOUBLE_EQ(GetDisponibilitaDeposito(db, QStringLiteral("000001"), QStringLiteral("A")), 16 + 2 - 5 - 5);
    // Neither quantity can come out as -1 here, so an output the call left unwritten would show.
    double ordinato = -1, impegnato = -1;
    EXPECT_DOUBLE_EQ(GetDisponibilitaOrdinatoImpegnatoDeposito(db,
                                                               QStringLiteral("000001"),
                                                               QStringLiteral("A"),
                                                               ordinato,
                                                               impegnato),
                     8);
    EXPECT_DOUBLE_EQ(ordinato, 2);
    // The commitment returned joins the 5 on the stock rows with the 5 drawn by production, which
    // agrees with the availability: 16 + 2 - 10 = 8.
    EXPECT_DOUBLE_EQ(impegnato, 10);
    // Every deposit counts in the item's totals, third parties' goods included.
    EXPECT_DOUBLE_EQ(GetEsistenzaTotaleArticolo(db, QStringLiteral("A")), 16 + 7 + 100);
    // Ordered is 2 + 1 and committed 5, giving 121. Unlike the availability of a deposit, the
    // item's total does not subtract the draws of production orders.
    EXPECT_DOUBLE_EQ(GetDisponibilitaTotaleArticolo(db, QStringLiteral("A")), 123 + 3 - 5);
    // No stock rows: nothing on hand, availability minus the production commitment.
    EXPECT_DOUBLE_EQ(GetEsistenzaDeposito(db, QStringLiteral("000002"), QStringLiteral("B")), 0);
    EXPECT_DOUBLE_EQ(GetDisponibilitaDeposito(db, QStringLiteral("000009"), QStringLiteral("A")), 0);
    // Deposit 000009 is not registered and holds no stock, yet a released order on it still
    // commits its components: 0 - 4 = -4. The stock total of B stays 0, since an order moves
    // nothing.
    odp(5, 1, "000009", "B", 4);
    EXPECT_DOUBLE_EQ(GetDisponibilitaDeposito(db, QStringLiteral("000009"), QStringLiteral("B")), -4);
    EXPECT_DOUBLE_EQ(GetEsistenzaTotaleArticolo(db, QStringLiteral("B")), 0);
}

TEST_P(Esistenza, AltriDepositiDiProprieta)
{
    EXPECT_DOUBLE_EQ(GetImpegnatoProduzione(db, QStringLiteral("000001"), QStringLiteral("A")), 5);
    // Only released orders on own deposits add up here: 5 from 000001 and 3 from 000002. Leaving
    // out the named deposit in the next check takes away the 5.
    EXPECT_DOUBLE_EQ(GetQtaComponenteODPRilasciati(db, QStringLiteral("A")), 8);
    EXPECT_DOUBLE_EQ(GetQtaComponenteODPAltriDepositi(db, QStringLiteral("000001"), QStringLiteral("A")), 3);
    double esistenza = -1, disponibilita = -1;
    // From 000001 the others are 000002 only (000003 holds third parties' goods).
    ASSERT_TRUE(GetGiacenzaAltriDepositi(db, QStringLiteral("000001"), QStringLiteral("A"), esistenza, disponibilita));
    EXPECT_DOUBLE_EQ(esistenza, 7);
    // In 000002 there are 7 on hand and 1 ordered, less the 3 that order 2 draws.
    EXPECT_DOUBLE_EQ(disponibilita, 8 - 3);
    // With nothing found the call returns false and also resets both outputs, which still hold 7
    // and 5 from the call before.
    EXPECT_FALSE(GetGiacenzaAltriDepositi(db, QStringLiteral("000001"), QStringLiteral("Z"), esistenza, disponibilita));
    EXPECT_DOUBLE_EQ(esistenza, 0);
    EXPECT_DOUBLE_EQ(disponibilita, 0);

    ASSERT_TRUE(InserisciSaldiDepositiFabbisogno(db, QStringLiteral("P1"), 3, QStringLiteral("A")));
    // Item A has stock in three deposits but two balance rows are expected, as many as there are
    // own deposits.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Elaborazione analisi fabbisogni saldi depositi\" WHERE "
                                   "\"ClientName\" = 'P1' AND \"ID\" = 3")),
              2);
    // Here conta reads a stored quantity rather than a row count. The 16 is 11 + 5, so the two
    // lots of 000001 end in one balance row.
    EXPECT_EQ(conta(QStringLiteral("SELECT \"Esistenza\" FROM \"Elaborazione analisi fabbisogni saldi depositi\" WHERE "
                                   "\"Deposito\" = '000001'")),
              16);
}

TEST_P(Esistenza, LottiECostoMedio)
{
    // Only L1 gets a lot record. L2 keeps its 5 pieces in the stock rows without one, which is
    // what the second check relies on.
    esegui(QStringLiteral("INSERT INTO \"Anagrafica Lotti\" (\"Codice Articolo\", \"Lotto\") VALUES ('A', 'L1')"));
    EXPECT_DOUBLE_EQ(GetEsistenzaLotto(db, QStringLiteral("000001"), QStringLiteral("A"), QStringLiteral("L1")), 11);
    // A lot with stock but no record has no stock here.
    EXPECT_DOUBLE_EQ(GetEsistenzaLotto(db, QStringLiteral("000001"), QStringLiteral("A"), QStringLiteral("L2")), 0);
    // Loaded 10+4+1 + 6 + 7 + 100 = 128 at opening value 2 x 117 and load value 3 x 11.
    EXPECT_DOUBLE_EQ(GetCostoMedioContabileArticolo(db, QStringLiteral("A")), (2.0 * 117 + 3.0 * 11) / 128);
    // A row with value but no quantity: the divisor of the average cost is 0, and the rule must
    // answer 0 instead of dividing.
    stock("000001", "V", "", 0, 0, 0, 0, 0, 0, 0);
    esegui(QStringLiteral(
        "UPDATE \"Contabile Articoli\" SET \"Valore Giacenza Iniziale\" = 50 WHERE \"Codice Articolo\" = 'V'"));
    EXPECT_DOUBLE_EQ(GetCostoMedioContabileArticolo(db, QStringLiteral("V")), 0);
}

TEST_P(Esistenza, CodiciENumerazioneDeiLotti)
{
    articolo(QStringLiteral("ART"));
    esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Radice lotto\" = 'LT', \"Progressivo lotto\" = NULL, "
                          "\"Giorni scadenza lotto\" = 10"));
    // A Null counter counts as 0, so the first code is the root followed by 1 padded to nine
    // digits. Asking again gives the same code, because reading does not advance the counter.
    EXPECT_EQ(GetNuovoCodiceLotto(db, QStringLiteral("ART")), QStringLiteral("LT000000001"));
    EXPECT_EQ(GetNuovoCodiceLotto(db, QStringLiteral("ART")), QStringLiteral("LT000000001"));
    ASSERT_TRUE(IncrementaProgressivoLotto(db, QStringLiteral("ART"), 5));
    // Overwrites whatever the increment left, so only the increment's return value is tested
    // above. The next code is then 41 + 1.
    esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Progressivo lotto\" = 41"));
    EXPECT_EQ(GetNuovoCodiceLotto(db, QStringLiteral("ART")), QStringLiteral("LT000000042"));
    EXPECT_EQ(GetNuovoCodiceLotto(db, QStringLiteral("NO")), QString());
    EXPECT_FALSE(IncrementaProgressivoLotto(db, QStringLiteral("NO"), 5));

    CreaLottoSeNonEsiste(db,
                         QStringLiteral("ART"),
                         QStringLiteral("X1"),
                         QDate(2024, 3, 1),
                         QStringLiteral("05/06/2024"));
    CreaLottoSeNonEsiste(db, QStringLiteral("ART"), QStringLiteral("X2"), QDate(2024, 3, 1));
    // An empty lot code creates no record, hence the count of 2 below.
    CreaLottoSeNonEsiste(db, QStringLiteral("ART"), QString(), QDate(2024, 3, 1));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Lotti\"")), 2);
    // A stored expiry comes back with a two-digit year, although it was given with four.
    EXPECT_EQ(GetDataScadenzaLotto(db, QStringLiteral("ART"), QStringLiteral("X1")), QStringLiteral("05/06/24"));
    // Clearing the stored text makes the next read fall back on the item's shelf life: 1 March
    // plus 10 days is 11 March.
    ASSERT_TRUE(ImpostaDataScadenzaLotto(db, QStringLiteral("ART"), QStringLiteral("X2"), QString()));
    // No expiry stored: creation date plus shelf life, four-digit year.
    EXPECT_EQ(GetDataScadenzaLotto(db, QStringLiteral("ART"), QStringLiteral("X2")), QStringLiteral("11/03/2024"));
    EXPECT_EQ(GetDataCreazioneLotto(db, QStringLiteral("ART"), QStringLiteral("X2")), QStringLiteral("01/03/2024"));
    // Read together: the same texts pair by pair, codes in either case, a missing lot or item
    // empty, a pair named twice answered twice.
    articolo(QStringLiteral("SENZA"));
    // SENZA was added after the update that set the shelf life to 10 days, and this lot is given
    // no expiry, so its text is expected empty.
    CreaLottoSeNonEsiste(db, QStringLiteral("SENZA"), QStringLiteral("S1"), QDate(2024, 3, 1));
    // The answers must keep the order and number of the pairs asked for, six in and six out,
    // because callers can match them by position only.
    EXPECT_EQ(GetDateScadenzaLotti(db,
                                   {{QStringLiteral("ART"), QStringLiteral("X1")},
                                    {QStringLiteral(" art "), QStringLiteral("x2")},
                                    {QStringLiteral("ART"), QStringLiteral("Z")},
                                    {QStringLiteral("NO"), QStringLiteral("X1")},
                                    {QStringLiteral("SENZA"), QStringLiteral("S1")},
                                    {QStringLiteral("ART"), QStringLiteral("X1")}}),
              (QStringList{QStringLiteral("05/06/24"),
                           QStringLiteral("11/03/2024"),
                           QString(),
                           QString(),
                           QString(),
                           QStringLiteral("05/06/24")}));
    EXPECT_EQ(GetDescrizioneLotto(db, QStringLiteral("ART"), QStringLiteral("X1")), QStringLiteral("Lotto: X1"));
    EXPECT_EQ(GetDescrizioneLotto(db, QStringLiteral("ART"), QStringLiteral("Z")),
              QStringLiteral("Lotto/matricola non codificato"));
    EXPECT_EQ(GetDescrizioneLotto(db, QStringLiteral("ART"), QString()), QString());
    EXPECT_FALSE(ImpostaDataScadenzaLotto(db, QStringLiteral("ART"), QStringLiteral("Z"), QStringLiteral("01/01/2025")));
    std::array<QString, 10> liberi;
    // Filled beforehand so that the failed read has to clear the old texts; the check on index 9
    // covers the end of the array.
    liberi.fill(QStringLiteral("x"));
    EXPECT_FALSE(GetCampiLiberiLotto(db, QStringLiteral("ART"), QStringLiteral("Z"), liberi));
    EXPECT_EQ(liberi[9], QString());
}

TEST(LottiUtilizzati, AccumulaESottrai)
{
    // The list belongs to the session and not to a fixture, so entries left by earlier code in the
    // same process would upset the counts below.
    AzzeraLottiUtilizzati();
    AccumulaQtaLottoUtilizzato(QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("L"), 5, false);
    AccumulaQtaLottoUtilizzato(QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("L"), 5, true);
    // The first use of M is a subtraction, so its entry starts at -2. Subtracting that from 10
    // below gives 12.
    AccumulaQtaLottoUtilizzato(QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("M"), 2, true);
    // The entry for L has returned to 0 but stays in the list, next to the one for M.
    ASSERT_EQ(LottiUtilizzati::sessione().voci().size(), 2);
    EXPECT_DOUBLE_EQ(LottiUtilizzati::sessione().voci().at(0).quantita, 0);
    double q = 10;
    SottraiQtaLottoUtilizzata(QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("M"), q);
    EXPECT_DOUBLE_EQ(q, 12);
    // No fixed number of entries.
    for (int i = 0; i < 6000; ++i)
        AccumulaQtaLottoUtilizzato(QStringLiteral("D"), QStringLiteral("A"), QString::number(i), 1, false);
    // The 6000 numeric lot codes are new keys, added to the entries of L and M.
    EXPECT_EQ(LottiUtilizzati::sessione().voci().size(), 6002);
    AzzeraLottiUtilizzati();
    EXPECT_TRUE(LottiUtilizzati::sessione().voci().isEmpty());
}

} // namespace

// A TEST_P case runs only when its suite is instantiated; the plain TEST on used lots does not
// depend on this.
CORVELLA_SU_ENTRAMBI_I_MOTORI(Esistenza);
