/*
 * Checks which contract price CercaPrezzoContratto picks for an item, a party, a quantity and a
 * date. The fixture stores an item and a customer that contract rows can match at several levels;
 * testata and riga write contract heads and rows tied by the contract code, and cerca turns a
 * lookup into a short text such as "K 10.00" for comparison. The tests cover the order of the
 * levels, the stored form of the keys, quantity brackets, validity dates, and prices derived from
 * a price list and a currency.
 */
#include "rules/ContrattiPrezzo.h"
#include "rules/PrezziListino.h"

#include "rules/Dati.h"

namespace {

class ContrattiPrezzo : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // ART can be reached by its own code, by group 01, by subgroup 005 of that group, by line
        // LIN or by a row for all items. The tests' row keys repeat these values, so a change here
        // must be made there too.
        inserisci(db,
                  QStringLiteral("Anagrafica Articoli"),
                  QStringLiteral("Codice Articolo"),
                  QStringLiteral("ART"),
                  {{QStringLiteral("Codice Gruppo"), QStringLiteral("01")},
                   {QStringLiteral("Codice Sottogruppo"), QStringLiteral("005")},
                   {QStringLiteral("Codice linea"), QStringLiteral("LIN")}});
        // The customer that cerca looks up. Its group 000007 is what lets a row for a customer
        // group match.
        inserisci(db,
                  QStringLiteral("Anagrafica Clienti"),
                  QStringLiteral("Codice Cliente"),
                  QStringLiteral("000001"),
                  {{QStringLiteral("Codice Gruppo"), QStringLiteral("000007")}});
    }

    // Writes a contract head. A date left out is stored as a Null of date type and sets no limit
    // at that end: heads without dates are found for 2024 and 2025 alike. With a list number the
    // row's price becomes an adjustment of the list price, as the last test shows.
    void testata(const QString &codice,
                 const QVariant &inizio = {},
                 const QVariant &fine = {},
                 const QString &listino = {},
                 const QString &valuta = {})
    {
        inserisci(db,
                  QStringLiteral("Contratti Testate"),
                  QStringLiteral("Codice contratto"),
                  codice,
                  {{QStringLiteral("Data inizio validità"),
                    inizio.isValid() ? inizio : QVariant(QMetaType::fromType<QDate>())},
                   {QStringLiteral("Data fine validità"),
                    fine.isValid() ? fine : QVariant(QMetaType::fromType<QDate>())},
                   {QStringLiteral("Numero Listino"), listino},
                   {QStringLiteral("Codice Valuta"), valuta}});
    }

    // Writes one contract row. indArt tells how codArt is read: A an item, G a group with or
    // without subgroup, L a line, T all items. indCli does the same for codCli: 1 a customer, 2 a
    // customer group, 0 everyone. quantita is the highest quantity the price holds for, itself
    // included.
    void riga(const QString &contratto,
              const QString &indArt,
              const QString &codArt,
              const QString &indCli,
              const QString &codCli,
              double quantita,
              double prezzo,
              const QString &tipo = QStringLiteral("1"))
    {
        // The counter runs across contracts, so no two rows of a test share a number. The
        // discounts are the same in each row; the last test checks that the 2 comes back with the
        // price.
        inserisci(db,
                  QStringLiteral("Contratti Righe"),
                  QStringLiteral("Codice contratto"),
                  contratto,
                  {{QStringLiteral("Numero Riga"), ++m_riga},
                   {QStringLiteral("Tipo contratto"), tipo},
                   {QStringLiteral("Indicatore Articolo"), indArt},
                   {QStringLiteral("Codice Articolo"), codArt},
                   {QStringLiteral("Indicatore clifor"), indCli},
                   {QStringLiteral("Codice clifor gruppo"), codCli},
                   {QStringLiteral("Quantità"), quantita},
                   {QStringLiteral("Prezzo Unitario"), prezzo},
                   {QStringLiteral("Sconto 1"), 2},
                   {QStringLiteral("Sconto 2"), 0}});
    }

    // The contract code and price found, or "-" when none.
    QString cerca(double quantita,
                  const QDate &data = QDate(2024, 6, 15),
                  const QString &tipo = QStringLiteral("C"),
                  const QString &articolo = QStringLiteral("ART"))
    {
        // The party code stays 000001 even when tipo is not a customer. The text shows two
        // decimals, so a test that needs more digits or the other results calls
        // CercaPrezzoContratto itself.
        PrezzoContratto p;
        if (!CercaPrezzoContratto(db, articolo, tipo, QStringLiteral("000001"), quantita, data, p))
            return QStringLiteral("-");
        return p.codiceContratto + QLatin1Char(' ') + p.prezzo.testo(2);
    }

private:
    int m_riga = 0;
};

// Each step adds a row at a stronger level and keeps the earlier ones, so a new result can only
// come from precedence. All rows have the limit 1000, which 5 fits, and their own price from 1 to
// 7. From weakest to strongest: all items, line, subgroup, group, item for everyone, item for the
// customer's group, item for the customer.
TEST_P(ContrattiPrezzo, IlLivelloPiuSpecificoVince)
{
    testata(QStringLiteral("TUTTI"));
    riga(QStringLiteral("TUTTI"), QStringLiteral("T"), QString(), QStringLiteral("0"), QString(), 1000, 1);
    EXPECT_EQ(cerca(5), QStringLiteral("TUTTI 1.00"));
    testata(QStringLiteral("LINEA"));
    riga(QStringLiteral("LINEA"),
         QStringLiteral("L"),
         QStringLiteral("LIN"),
         QStringLiteral("1"),
         QStringLiteral("000001"),
         1000,
         2);
    EXPECT_EQ(cerca(5), QStringLiteral("LINEA 2.00"));
    testata(QStringLiteral("SOTTOGR"));
    // This row is for everyone while the line row names the customer, and it still wins: a line
    // ranks below a group even with the more exact party. The key is group "01", a blank and
    // subgroup "005".
    riga(QStringLiteral("SOTTOGR"),
         QStringLiteral("G"),
         QStringLiteral("01 005"),
         QStringLiteral("0"),
         QString(),
         1000,
         3);
    EXPECT_EQ(cerca(5), QStringLiteral("SOTTOGR 3.00"));
    testata(QStringLiteral("GRUPPO"));
    riga(QStringLiteral("GRUPPO"), QStringLiteral("G"), QStringLiteral("01"), QStringLiteral("0"), QString(), 1000, 4);
    EXPECT_EQ(cerca(5), QStringLiteral("GRUPPO 4.00")); // the whole group before its subgroup
    testata(QStringLiteral("ARTTUTTI"));
    riga(QStringLiteral("ARTTUTTI"), QStringLiteral("A"), QStringLiteral("ART"), QStringLiteral("0"), QString(), 1000, 5);
    EXPECT_EQ(cerca(5), QStringLiteral("ARTTUTTI 5.00"));
    testata(QStringLiteral("ARTGRUPPO"));
    // Matches only through the customer's record, where 000001 has group 000007.
    riga(QStringLiteral("ARTGRUPPO"),
         QStringLiteral("A"),
         QStringLiteral("ART"),
         QStringLiteral("2"),
         QStringLiteral("000007"),
         1000,
         6);
    EXPECT_EQ(cerca(5), QStringLiteral("ARTGRUPPO 6.00"));
    testata(QStringLiteral("ARTCLI"));
    riga(QStringLiteral("ARTCLI"),
         QStringLiteral("A"),
         QStringLiteral("ART"),
         QStringLiteral("1"),
         QStringLiteral("000001"),
         1000,
         7);
    EXPECT_EQ(cerca(5), QStringLiteral("ARTCLI 7.00"));
    // Sales contracts never apply to a supplier, nor any contract to another party letter.
    EXPECT_EQ(cerca(5, QDate(2024, 6, 15), QStringLiteral("F")), QStringLiteral("-"));
    // Rows for everyone are stored too, so the dashes come from the party letter and not from a
    // missing match.
    EXPECT_EQ(cerca(5, QDate(2024, 6, 15), QStringLiteral("X")), QStringLiteral("-"));
}

// Group rows as the contract window stores them: the group fitted to 2 characters, a blank and
// the subgroup fitted to 3, so a whole group ends in four blanks. A group row covers every
// subgroup of it and comes before a subgroup row at the same party level.
TEST_P(ContrattiPrezzo, RigheDiGruppoComeLeScriveLaFinestra)
{
    // Several of these codes are shorter than their field, so a match depends on fitting them to
    // the key's widths. Group "x" is in lower case against a stored "X", and group 9 has no
    // contract row at all.
    const struct
    {
        const char *codice;
        const char *gruppo;
        const char *sottogruppo;
    } articoli[] = {{"P01A", "01", "A"},
                    {"P7B", "7", "B"},
                    {"P7C", "7", "C"},
                    {"P7", "7", ""},
                    {"PX", "x", "1"},
                    {"P9", "9", "1"}};
    for (const auto &a : articoli)
        inserisci(db,
                  QStringLiteral("Anagrafica Articoli"),
                  QStringLiteral("Codice Articolo"),
                  QString::fromLatin1(a.codice),
                  {{QStringLiteral("Codice Gruppo"), QString::fromLatin1(a.gruppo)},
                   {QStringLiteral("Codice Sottogruppo"), QString::fromLatin1(a.sottogruppo)}});
    // Keys are spelled out in full, six characters each: "7  B  " is "7" filled to two, a blank,
    // then "B" filled to three. Trimming or retyping the blanks changes what is tested.
    const struct
    {
        const char *contratto;
        const char *chiave;
        const char *indCli;
        double prezzo;
    } righe[] = {
        {"G01", "01    ", "0", 4},
        {"S01A", "01 A  ", "1", 3},
        {"G7", "7     ", "0", 6},
        {"S7B", "7  B  ", "0", 5},
        {"GX", "X     ", "0", 8},
    };
    for (const auto &r : righe) {
        const QString contratto = QString::fromLatin1(r.contratto);
        // S01A is the one row for a single customer; the others are for everyone and carry no
        // party code.
        const bool cliente = QLatin1String(r.indCli) == QLatin1String("1");
        testata(contratto);
        riga(contratto,
             QStringLiteral("G"),
             QString::fromLatin1(r.chiave),
             QString::fromLatin1(r.indCli),
             cliente ? QStringLiteral("000001") : QString(),
             1000,
             r.prezzo);
    }
    // All rows are stored together, so rivals compete. P01A takes the customer's row at 3.00 over
    // the group's 4.00, since the party level counts first. For P7B both rows are for everyone,
    // and the group's 6.00 beats the subgroup's 5.00, so the lowest price is not what decides.
    const std::pair<const char *, const char *> casi[] = {
        {"ART", "G01 4.00"},   // group 01, subgroup 005: no row of its own
        {"P01A", "S01A 3.00"}, // the customer's subgroup before everyone's group
        {"P7B", "G7 6.00"},    // the whole group before its subgroup
        {"P7C", "G7 6.00"},
        {"P7", "G7 6.00"},
        {"PX", "GX 8.00"}, // codes compare regardless of case
        {"P9", "-"},
    };
    for (const auto &[articolo, atteso] : casi)
        EXPECT_EQ(cerca(5, QDate(2024, 6, 15), QStringLiteral("C"), QString::fromLatin1(articolo)),
                  QString::fromLatin1(atteso))
            << articolo;
}

// Keys compare with trailing blanks ignored, however a row was stored: a whole group key without
// its padding, a group alone with a blank after it, a party code with one, a blank for no code.
TEST_P(ContrattiPrezzo, ChiaviConOSenzaBlankFinali)
{
    // Both codes are one character long, so the full key is "1  5  ". The two blanks in the middle
    // are part of the key; only those at the end may be absent.
    inserisci(db,
              QStringLiteral("Anagrafica Articoli"),
              QStringLiteral("Codice Articolo"),
              QStringLiteral("P15"),
              {{QStringLiteral("Codice Gruppo"), QStringLiteral("1")},
               {QStringLiteral("Codice Sottogruppo"), QStringLiteral("5")}});
    // One contract row per case, plus the item looked up. Each case must find the contract, with
    // the blanks at the end of its keys there or not.
    const struct
    {
        const char *indArt, *codArt, *indCli, *codCli, *articolo;
    } casi[] = {
        {"G", "1  5", "0", "", "P15"},
        {"G", "1  5  ", "0", "", "P15"},
        {"G", "01 ", "0", "", "ART"},
        {"G", "01", "2", "000007  ", "ART"},
        {"A", "ART", "1", "000001 ", "ART"},
        {"A", "ART  ", "1", "000001", "ART"},
        {"T", " ", "0", " ", "P15"},
    };
    for (const auto &c : casi) {
        // The quotes make trailing blanks visible in a failure message, where the cases would
        // otherwise look alike.
        const QString traccia = QStringLiteral("%1 '%2' %3 '%4'")
                                    .arg(QLatin1String(c.indArt),
                                         QLatin1String(c.codArt),
                                         QLatin1String(c.indCli),
                                         QLatin1String(c.codCli));
        // Each case starts without contracts: a row left by the case before could match and hide a
        // failure, and the head K is written again each time.
        for (const char *tabella : {"Contratti Righe", "Contratti Testate"}) {
            Query q(db);
            ASSERT_TRUE(q.esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(tabella)), {}));
        }
        testata(QStringLiteral("K"));
        riga(QStringLiteral("K"),
             QString::fromLatin1(c.indArt),
             QString::fromLatin1(c.codArt),
             QString::fromLatin1(c.indCli),
             QString::fromLatin1(c.codCli),
             1000,
             9);
        EXPECT_EQ(cerca(5, QDate(2024, 6, 15), QStringLiteral("C"), QString::fromLatin1(c.articolo)),
                  QStringLiteral("K 9.00"))
            << traccia.toStdString();
    }
}

// The limits are stored as 50, 10, 100, out of order, so the right bracket cannot come from the
// order of writing. The smallest limit not below the quantity wins: 10 still takes the row of 10
// at 10.00, and 10.5 moves on to the row of 50 at 9.00.
TEST_P(ContrattiPrezzo, ScaglioniDiQuantita)
{
    testata(QStringLiteral("K"));
    riga(QStringLiteral("K"),
         QStringLiteral("A"),
         QStringLiteral("ART"),
         QStringLiteral("1"),
         QStringLiteral("000001"),
         50,
         9);
    riga(QStringLiteral("K"),
         QStringLiteral("A"),
         QStringLiteral("ART"),
         QStringLiteral("1"),
         QStringLiteral("000001"),
         10,
         10);
    riga(QStringLiteral("K"),
         QStringLiteral("A"),
         QStringLiteral("ART"),
         QStringLiteral("1"),
         QStringLiteral("000001"),
         100,
         8);
    testata(QStringLiteral("TUTTI"));
    // Covers 150 as well, which makes the dash expected for 150 meaningful: a row was there to be
    // found at a weaker level.
    riga(QStringLiteral("TUTTI"), QStringLiteral("T"), QString(), QStringLiteral("0"), QString(), 1000, 1);
    // -1 lies below each limit, so a plain comparison would give it the bracket of 10; the dash
    // shows that a negative quantity finds nothing.
    const std::pair<double, const char *> casi[] = {
        {0, "K 10.00"},
        {10, "K 10.00"},
        {10.5, "K 9.00"},
        {50, "K 9.00"},
        {100, "K 8.00"},
        {150, "-"}, // no bracket: the search stops, later levels are not tried
        {-1, "-"},
    };
    for (const auto &[q, atteso] : casi)
        EXPECT_EQ(cerca(q), QString::fromLatin1(atteso)) << q;
}

// Works in stages on one growing set of contracts: first validity dates, then a price based on a
// list, then the same in a foreign currency. The later lookups use 1 January 2025, when both dated
// contracts are over, so the weaker levels are reached.
TEST_P(ContrattiPrezzo, ValiditaListinoBaseEValuta)
{
    testata(QStringLiteral("GIUGNO"), QDate(2024, 6, 1), QDate(2024, 6, 30));
    riga(QStringLiteral("GIUGNO"),
         QStringLiteral("A"),
         QStringLiteral("ART"),
         QStringLiteral("1"),
         QStringLiteral("000001"),
         100,
         7);
    // Both ends of the validity belong to it: 1 and 30 June find the price, the day before and the
    // day after do not.
    EXPECT_EQ(cerca(1, QDate(2024, 5, 31)), QStringLiteral("-"));
    EXPECT_EQ(cerca(1, QDate(2024, 6, 1)), QStringLiteral("GIUGNO 7.00"));
    EXPECT_EQ(cerca(1, QDate(2024, 6, 30)), QStringLiteral("GIUGNO 7.00"));
    EXPECT_EQ(cerca(1, QDate(2024, 7, 1)), QStringLiteral("-"));

    // An expired contract's lower bracket never applies, even beside a valid one.
    testata(QStringLiteral("SCADUTO"), QDate(2020, 1, 1), QDate(2020, 12, 31));
    // For a quantity of 5 this limit of 10 is closer than GIUGNO's 100, so choosing the bracket
    // before checking the dates would land on the expired row.
    riga(QStringLiteral("SCADUTO"),
         QStringLiteral("A"),
         QStringLiteral("ART"),
         QStringLiteral("1"),
         QStringLiteral("000001"),
         10,
         1);
    EXPECT_EQ(cerca(5, QDate(2024, 6, 15)), QStringLiteral("GIUGNO 7.00"));

    // List 02 prices ART at 100, the base for the two contracts that name this list.
    ASSERT_TRUE(ScriviPrezzoListino(db, QStringLiteral("ART"), QStringLiteral("02"), QString(), 100, 0, 0));
    inserisci(db,
              QStringLiteral("Valute"),
              QStringLiteral("Codice Valuta"),
              QStringLiteral("05"),
              {{QStringLiteral("Cambio"), 1.25}});
    testata(QStringLiteral("BASE"), {}, {}, QStringLiteral("02"));
    // With a list on the head, -5 adjusts the list price: 100 becomes 95.00.
    riga(QStringLiteral("BASE"),
         QStringLiteral("A"),
         QStringLiteral("ART"),
         QStringLiteral("2"),
         QStringLiteral("000007"),
         100,
         -5);
    testata(QStringLiteral("ESTERO"), {}, {}, QStringLiteral("02"), QStringLiteral("05"));
    riga(QStringLiteral("ESTERO"), QStringLiteral("A"), QStringLiteral("ART"), QStringLiteral("0"), QString(), 100, -5);
    // BASE, for the customer's group, comes before ESTERO, for everyone. It has no currency, so
    // the 95.00 is not converted.
    EXPECT_EQ(cerca(1, QDate(2025, 1, 1)), QStringLiteral("BASE 95.00"));
    Query q(db);
    // With BASE's row gone its head has nothing to match, and the search falls through to the row
    // for everyone.
    ASSERT_TRUE(q.esegui(QStringLiteral("DELETE FROM \"Contratti Righe\" WHERE \"Codice contratto\" = 'BASE'"), {}));
    // The adjusted price is divided by the exchange rate: 95 / 1.25 = 76.00.
    EXPECT_EQ(cerca(1, QDate(2025, 1, 1)), QStringLiteral("ESTERO 76.00"));
    // 100 in a currency at 3: 33.3333..., exact to the currency's four decimals.
    ASSERT_TRUE(q.esegui(QStringLiteral("UPDATE \"Valute\" SET \"Cambio\" = 3"), {}));
    // A zero adjustment leaves the list's 100 as it is. The rows of GIUGNO and SCADUTO are changed
    // too, which does not matter as both are out of date on the day looked up.
    ASSERT_TRUE(q.esegui(QStringLiteral("UPDATE \"Contratti Righe\" SET \"Prezzo Unitario\" = 0"), {}));
    PrezzoContratto p;
    ASSERT_TRUE(CercaPrezzoContratto(
        db, QStringLiteral("ART"), QStringLiteral("C"), QStringLiteral("000001"), 1, QDate(2025, 1, 1), p));
    // The raw value counts ten-thousandths, so 333333 is 33.3333. Comparing it raw catches a price
    // rounded to two decimals, which the text from cerca could not show.
    EXPECT_EQ(p.prezzo, Valuta::daGrezzo(333333));
    EXPECT_EQ(p.sconto1, 2);
    EXPECT_EQ(p.indicatoreProvvigione, QStringLiteral("1")); // Null counts as 1
}

// TEST_P only defines test patterns; they run once parameters are supplied for the fixture, so a
// new parameterised fixture needs a line like this too.
CORVELLA_SU_ENTRAMBI_I_MOTORI(ContrattiPrezzo);

} // namespace
