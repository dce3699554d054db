/*
 * Checks the item movement inquiry, the stock per deposit and lot, and the movement print, both as
 * work rows in the database and as a text listing on disk. The fixture rebuilds a five-row ledger
 * before each test, and most expected results are worked out by hand from those rows. Tests on
 * random or long ledgers delete the five rows first and write their own through the same row
 * helper. Inquiry tests collect what the reader's callback receives; print tests fill the work
 * table under a workstation name and read it back in print order. The session's decimals, the
 * block size, the thread count and SQLite's cache size outlive a single call, so whoever changes
 * them puts them back.
 */
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/TestoAnsi.h"
#include "core/db/DialettoSql.h"
#include "core/db/OrdinamentoParallelo.h"
#include "core/db/Query.h"
#include "support/DbTest.h"
#include "support/Righe.h"
#include "GuastiElaborazioni.h"
#include "warehouse/EsistenzeArticolo.h"
#include "warehouse/MovimentiArticolo.h"
#include "warehouse/StampaMovimentiMagazzino.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A small ledger: a loading reason, an unloading one, one that moves nothing; five rows of two
// items in two deposits, with a reversal, a foreign rate, VAT included and a reference.
class MovimentiArticoloTest : public DbTest
{
protected:
    // Builds the ledger on top of the base fixture. The decimals come before the rows, and the
    // reasons before the movements that name them. Row numbers 1 to 5 are what the tests expect to
    // see, so a changed row here shifts the expected lists in many tests.
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in the base ends that function alone, not this one. Without
        // this return the statements below would go on with a connection that may not be open.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Expected texts such as "100,00" for an amount and "1,000" for a quantity depend on these
        // decimals. The session is shared by the whole process, so its values are kept for
        // TearDown before they are overwritten.
        auto &a = Sessione::corrente().azienda;
        m_decimali = {a.DecimaliImporti, a.DecimaliQuantita};
        a.DecimaliImporti = 2;
        a.DecimaliQuantita = 3;
        // Tests compare whole lists of rows and count the ledger, so a row left in one of these
        // tables would change their results.
        for (const char *t : {"Causali di Magazzino", "Movimenti Magazzino", "Contabile Articoli", "Depositi"})
            ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
        // The VAT table keeps its other rows; removing just this code first lets the insert work
        // whether or not the code was already there.
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Codici Iva\" WHERE \"Codice IVA\" = '077'"), {}));
        ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Codici Iva"), {{"Codice IVA", "077"}, {"Aliquota", 22}}));
        // The sense of a movement comes from the column a reason touches and from its sign. "+" on
        // the loads gives C, "+" on the unloads gives S, "-" on the unloads gives C again, and a
        // reason that touches neither gives an empty sense.
        causale("CAR", "Carico", "Qta Carichi", "+");
        causale("SCA", "Scarico", "Qta Scarichi", "+");
        causale("NUL", "Nessun effetto", "Qta Impegnato", "+");
        causale("RES", "Reso da cliente", "Qta Scarichi", "-");
        // Row 1 is the load with everything on it: 24 pieces with multiplier 12 count as 2, 10000
        // hundredths are 100.00, and the three discounts matter just to a reading net of
        // discounts. It is also the one row with lot L1 and with an order reference.
        riga(1,
             "2024-01-10",
             "000001",
             "ART1",
             "CAR",
             24,
             12,
             10000,
             {{"Sconto (cliente)%", 10},
              {"Sconto2 (cliente)%", 5},
              {"Sconto Pagamento %", 2},
              {"Lotto", "L1"},
              {"Tipo Orim", "O"},
              {"Numero Orim", 7},
              {"Serie Orim", "A"}});
        // Row 2 has both its rate and its multiplier at 0, and each must count as 1: the value
        // stays 50.00 and the quantity 5. It is the one row in deposit 000002 and the one with a
        // customer.
        riga(2,
             "2024-02-01",
             "000002",
             "ART1",
             "SCA",
             5,
             0,
             5000,
             {{"Cambio", 0}, {"Tipo cli/for", "C"}, {"Codice Cliente", "000001"}});
        // Row 3 uses the loading reason but is a reversal, so it counts as an unload. Its 10.00 at
        // rate 2 becomes 5.00.
        riga(3, "2024-03-01", "000001", "ART1", "CAR", 1, 1, 1000, {{"Flag Storno", 1}, {"Cambio", 2}, {"Lotto", "L2"}});
        // Row 4 moves no stock and has no quantity, so a unit value cannot come from a division.
        // Its description holds a percent sign and an apostrophe for the literal searches, and its
        // second description is Null rather than empty.
        riga(4,
             "2024-03-05",
             "000001",
             "ART2",
             "NUL",
             0,
             1,
             700,
             {{"Descrizione Articolo", "Vite 50% d'acciaio"}, {"Descrizione Articolo 2", QVariant()}});
        // Row 5 has VAT inside its amount: 122.00 at 22% is 100.00 net, which over 4 pieces is
        // 25.00 each. Its "Vite 50 mm" is close to row 4's text, so that a search for "50%" has a
        // near miss to leave out.
        riga(5,
             "2024-04-01",
             "000001",
             "ART2",
             "SCA",
             4,
             1,
             12200,
             {{"Descrizione Articolo", "Vite 50 mm"}, {"Descrizione Articolo 2", "zincata"}, {"Scorporo iva", 1}});
    }

    // Runs even when SetUp returned early. The session is put back before the base fixture closes
    // down, so that later tests find the decimals they had.
    void TearDown() override
    {
        auto &a = Sessione::corrente().azienda;
        a.DecimaliImporti = m_decimali.first;
        a.DecimaliQuantita = m_decimali.second;
        DbTest::TearDown();
    }

    // Adds a reason that touches a single quantity column, with "+" or "-" in it. A failed
    // assertion leaves this helper alone, and its caller goes on; when the caller is SetUp, gtest
    // then does not run the test body.
    void causale(const char *codice, const char *descrizione, const char *colonna, const char *segno)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Causali di Magazzino"),
                                  {{"Codice Causale", codice},
                                   {"Descrizione Causale", descrizione},
                                   {QString::fromUtf8(colonna), segno}}));
    }

    // Amount in hundredths of a euro; other columns as given.
    void riga(int movimento,
              const char *data,
              const char *deposito,
              const char *articolo,
              const char *causale,
              double quantita,
              double moltiplicatore,
              qint64 centesimi,
              QList<std::pair<QString, QVariant>> altri = {})
    {
        // Each movement has a single row, number 0, so the movement number alone identifies it and
        // also serves as document number. Valuta's raw unit is the ten-thousandth, hence the
        // factor 100: 10000 hundredths become 1000000 raw, that is 100.00.
        QList<std::pair<QString, QVariant>> v = {
            {"Numero Movimento", movimento},
            {"Numero Riga", 0},
            {"Numero", movimento},
            {"Tipo documento", "M"},
            {"Data Registrazione", QDateTime(QDate::fromString(QString::fromUtf8(data), Qt::ISODate), QTime(0, 0))},
            {"Deposito", deposito},
            {"Codice Articolo", articolo},
            {"Causale Magazzino", causale},
            {"Quantità", quantita},
            {"moltiplicatore", moltiplicatore},
            {"IMPORTO", QVariant::fromValue(Valuta::daGrezzo(centesimi * 100))},
            {"Codice IVA", "077"},
            {"Flag Storno", 0},
            {"Scorporo iva", 0},
            {"Descrizione Articolo", QStringLiteral("Articolo ") + QString::fromUtf8(articolo)},
            {"Descrizione Articolo 2", ""},
        };
        // A column given by the caller replaces the default of the same name in place; others are
        // added at the end. Appending without the search would name a column twice in the insert.
        // "Descrizione Articolo" replaces its default, for example, while "Lotto" is added. Names
        // are matched exactly, case included.
        for (const auto &[c, x] : altri) {
            bool fatto = false;
            for (auto &[c2, x2] : v)
                if (c2 == c) {
                    x2 = x;
                    fatto = true;
                }
            if (!fatto)
                v.append({c, x});
        }
        ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Movimenti Magazzino"), v));
    }

    // What one reading gave back. The movement numbers are joined in the order of arrival, so one
    // comparison of text checks both which rows came and their order; no rows give an empty text.
    struct Letto
    {
        QList<RigaMovimentoArticolo> righe;
        TotaliMovimentiArticolo totali;
        bool ok = false;
        QString numeri() const
        {
            QStringList n;
            for (const auto &r : righe)
                n << QString::number(r.numeroMovimento);
            return n.join(QLatin1Char(','));
        }
    };

    // Reads through the callback and keeps each row received. With a limit, the row that reaches
    // it is stored before the callback returns false, so a limit of 2 leaves two rows in the list.
    // A negative limit reads to the end.
    Letto leggi(const FiltroMovimentiArticolo &f, int fermaDopo = -1)
    {
        Letto l;
        MovimentiArticolo m(db);
        l.ok = m.leggi(
            f,
            [&](const RigaMovimentoArticolo &r) {
                l.righe << r;
                return fermaDopo < 0 || l.righe.size() < fermaDopo;
            },
            l.totali);
        return l;
    }

    // This starting pair matters when SetUp returns before saving the session's decimals: TearDown
    // still runs and writes whatever is here.
    std::pair<int, int> m_decimali{2, 3};
};

// An empty filter must bring all five rows in order. Each row is checked on sense, value and unit
// value, then the totals by sense are checked against the same figures added up by hand.
TEST_P(MovimentiArticoloTest, ValoriSensiETotali)
{
    const Letto l = leggi({});
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.numeri(), QStringLiteral("1,2,3,4,5"));
    struct Atteso
    {
        const char *senso;
        const char *valore;
        // The unit value divides by the quantity as written, not by the quantity after the
        // multiplier: row 1 is 100.00 over 24 pieces, although it enters the totals as 2.
        double unitario;
    } attesi[] = {
        {"C", "100,00", 100.0 / 24}, // in boxes of 12
        {"S", "50,00", 10},          // rate 0 counts as 1
        {"S", "5,00", 5},            // reversal of a load; 10.00 at rate 2
        {"", "7,00", 0},             // no quantity, a reason that moves nothing
        {"S", "100,00", 25},         // 122.00 with 22% VAT inside
    };
    for (int i = 0; i < 5; ++i) {
        const RigaMovimentoArticolo &r = l.righe.at(i);
        EXPECT_EQ(r.senso, QString::fromUtf8(attesi[i].senso)) << i;
        EXPECT_EQ(FormattaImporto(r.valore), QString::fromUtf8(attesi[i].valore)) << i;
        EXPECT_NEAR(r.valoreUnitario, attesi[i].unitario, 1e-9) << i;
    }
    // 24 in boxes of 12 are 2; a multiplier of 0 counts as 1.
    EXPECT_DOUBLE_EQ(l.totali.qtaCarichi, 2);
    // Unloads are rows 2 and 5 and the reversed load of row 3. Row 4 has no sense and enters
    // neither side, so its 7.00 is missing from both value totals: 100 for the loads, 50 + 5 + 100
    // = 155 for the unloads.
    EXPECT_DOUBLE_EQ(l.totali.qtaScarichi, 5 + 1 + 4);
    EXPECT_EQ(l.totali.valCarichi, Valuta::daIntero(100));
    EXPECT_EQ(l.totali.valScarichi, Valuta::daIntero(155));
    // The totals with VAT put the 22% back on the net values, row 5 included: its 100.00 net
    // becomes 122.00 again, which is the amount written in the ledger.
    EXPECT_EQ(l.totali.valCarichiIva, Valuta::daIntero(122));
    EXPECT_EQ(l.totali.valScarichiIva, Valuta::daGrezzo(1891000)); // 61.00 + 6.10 + 122.00

    // The document's discounts: 100.00 less 10, 5 and 2 per cent.
    FiltroMovimentiArticolo netto;
    // The discounts apply one after the other, not as a sum: 100.00 becomes 90.00, then 85.50,
    // then 83.79. Taking 17% off at once would give 83.00.
    netto.nettoSconti = true;
    netto.articolo = QStringLiteral("ART1");
    const Letto n = leggi(netto);
    ASSERT_EQ(n.righe.size(), 3);
    EXPECT_EQ(FormattaImporto(n.righe.at(0).valore), QStringLiteral("83,79"));
    EXPECT_EQ(n.totali.valCarichi, Valuta::daGrezzo(837900));
}

// Each case starts from an empty filter, which selects everything, and sets just the fields its
// name tells. The expected text lists the movement numbers that must remain, in reading order.
TEST_P(MovimentiArticoloTest, OgniFiltro)
{
    // Lets each table entry build its filter in place: the generic lambda fills a fresh filter,
    // which is returned by value, so no case inherits a field from the one before.
    const auto filtro = [](auto imposta) {
        FiltroMovimentiArticolo f;
        imposta(f);
        return f;
    };
    // Date bounds include their own day: 1 February as the start keeps row 2, and as the end keeps
    // it too. The movement type looks at the sense after reversal, so "S" finds row 3 although its
    // reason is a load, and row 4 is in neither type.
    struct Caso
    {
        const char *nome;
        FiltroMovimentiArticolo f;
        const char *righe;
    } casi[] = {
        {"articolo", filtro([](auto &f) { f.articolo = QStringLiteral("ART1"); }), "1,2,3"},
        {"solo da data", filtro([](auto &f) { f.daData = QDate(2024, 2, 1); }), "2,3,4,5"},
        {"solo a data", filtro([](auto &f) { f.aData = QDate(2024, 2, 1); }), "1,2"},
        {"date", filtro([](auto &f) { f.daData = QDate(2024, 2, 1), f.aData = QDate(2024, 3, 1); }), "2,3"},
        {"carichi", filtro([](auto &f) { f.tipoMovimento = QStringLiteral("C"); }), "1"},
        {"scarichi", filtro([](auto &f) { f.tipoMovimento = QStringLiteral("S"); }), "2,3,5"},
        {"clienti", filtro([](auto &f) { f.tipoCliFor = QStringLiteral("C"); }), "2"},
        {"cliente", filtro([](auto &f) { f.codiceCliFor = QStringLiteral("000001"); }), "2"},
        {"deposito", filtro([](auto &f) { f.daDeposito = f.aDeposito = QStringLiteral("000002"); }), "2"},
        {"da deposito", filtro([](auto &f) { f.daDeposito = QStringLiteral("000002"); }), "2"},
        {"a deposito", filtro([](auto &f) { f.aDeposito = QStringLiteral("000001"); }), "1,3,4,5"},
        {"lotti", filtro([](auto &f) { f.daLotto = f.aLotto = QStringLiteral("L1"); }), "1"},
        {"causale", filtro([](auto &f) { f.causale = QStringLiteral("SCA"); }), "2,5"},
        {"ordine",
         filtro([](auto &f) {
             // Type, number and series are the ones stored on row 1. A type no row carries finds
             // nothing, while a number that is not numeric selects the four rows without a
             // reference.
             f.tipoRiferimento = QStringLiteral("O");
             f.numeroRiferimento = QStringLiteral("7");
             f.serieRiferimento = QStringLiteral("A");
         }),
         "1"},
        {"impegno", filtro([](auto &f) { f.tipoRiferimento = QStringLiteral("I"); }), ""},
        {"numero non numerico", filtro([](auto &f) { f.numeroRiferimento = QStringLiteral("x"); }), "2,3,4,5"},
        // The typed text matches itself: "%", "_" and an apostrophe are no wildcards or quotes.
        {"percento", filtro([](auto &f) { f.descrizione = QStringLiteral("50%"); }), "4"},
        {"apostrofo", filtro([](auto &f) { f.descrizione = QStringLiteral("d'acc"); }), "4"},
        {"trattino basso", filtro([](auto &f) { f.descrizione = QStringLiteral("Vite_50"); }), ""},
        {"maiuscole", filtro([](auto &f) { f.descrizione = QStringLiteral("VITE"); }), "4,5"},
        {"seconda descrizione", filtro([](auto &f) { f.descrizione = QStringLiteral("zinc"); }), "5"},
        {"frammento sql", filtro([](auto &f) { f.descrizione = QStringLiteral("' OR 1=1 --"); }), ""},
        {"codice sql", filtro([](auto &f) { f.articolo = QStringLiteral("ART1' OR '1'='1"); }), ""},
        // With an item code the description is not used.
        {"descrizione ignorata",
         filtro([](auto &f) {
             // This description matches no row. Rows 4 and 5 coming back all the same shows that
             // the item code alone decided.
             f.articolo = QStringLiteral("ART2");
             f.descrizione = QStringLiteral("nessuna");
         }),
         "4,5"},
    };
    for (const Caso &c : casi) {
        const Letto l = leggi(c.f);
        EXPECT_TRUE(l.ok) << c.nome;
        EXPECT_EQ(l.numeri(), QString::fromUtf8(c.righe)) << c.nome;
    }
    // Some filters carry pieces of SQL. The full count shows that none of them took a row out of
    // the ledger.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), 5);
}

TEST_P(MovimentiArticoloTest, RiferimentiProduzioneEInterruzione)
{
    // "Data Ord." reads the header the reference's own letter names.
    for (const char *t : {"Ordini a Fornitori", "Impegni da Clienti", "Fatture"})
        ASSERT_TRUE(inserisciRiga(db,
                                  QString::fromUtf8(t),
                                  {{"Numero", 7},
                                   {"Serie", "A"},
                                   {"data",
                                    QDateTime(QDate(2024,
                                                    1,
                                                    t[0] == 'O'   ? 5
                                                    : t[0] == 'I' ? 6
                                                                  : 7),
                                              QTime(0, 0))},
                                   {"Sconto (cliente)%", 12.5}}));
    // One production order is tied to row 1 through its loading movement, the other to row 2
    // through its unloading movement. Both links must lead from the row to the order and its job.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("ODP Testate"),
                              {{"Numero ODP", 9}, {"Commessa", "J1"}, {"Numero movimento carico", 1}}));
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("ODP Testate"),
                              {{"Numero ODP", 10}, {"Commessa", "J2"}, {"Numero movimento scarico", 2}}));
    const Letto l = leggi({});
    ASSERT_EQ(l.righe.size(), 5);
    // The three headers share number 7 and series A and differ by day: the 5th for supplier
    // orders, the 6th for commitments, the 7th for invoices. Row 1's letter is O, so any other day
    // would mean that the wrong table was read.
    EXPECT_EQ(l.righe.at(0).dataOrim, QStringLiteral("05/01/2024"));
    EXPECT_EQ(l.righe.at(0).numeroOrimTesto(), QStringLiteral("7/A"));
    EXPECT_EQ(l.righe.at(0).odp, 9);
    EXPECT_EQ(l.righe.at(0).commessa, QStringLiteral("J1"));
    EXPECT_EQ(l.righe.at(1).odp, 10);
    EXPECT_EQ(l.righe.at(1).commessa, QStringLiteral("J2"));
    // No production order names row 3, and that reads as 0.
    EXPECT_EQ(l.righe.at(2).odp, 0);

    // Stopped after two rows: those rows and their totals only.
    const Letto fermo = leggi({}, 2);
    // Stopping from the callback is a normal end, not a failure. The totals cover the two rows
    // handed over, the second one included: 2 loaded and 5 unloaded.
    EXPECT_TRUE(fermo.ok);
    EXPECT_EQ(fermo.numeri(), QStringLiteral("1,2"));
    EXPECT_DOUBLE_EQ(fermo.totali.qtaCarichi, 2);
    EXPECT_DOUBLE_EQ(fermo.totali.qtaScarichi, 5);

    // A header discount behind a row: the row's document type names the header.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Tipo documento\" = 'F', \"Numero\" = 7, "
                                         "\"Serie\" = 'A' WHERE \"Numero Movimento\" = 3"),
                          {}));
    // The arguments are movement, row, which discount, and document type. Row 3 now points to
    // invoice 7/A, whose header has 12.5 as its first discount. The second gives 0, and so does
    // number 4; type M gives 0 even for the same row, so the type passed in decides where to look.
    MovimentiArticolo m(db);
    EXPECT_EQ(m.GetSconto(3, 0, 1, QStringLiteral("F")).toString(), QStringLiteral("12,5"));
    EXPECT_EQ(m.GetSconto(3, 0, 2, QStringLiteral("F")).toString(), QStringLiteral("0"));
    EXPECT_EQ(m.GetSconto(3, 0, 4, QStringLiteral("F")).toInt(), 0);
    EXPECT_EQ(m.GetSconto(3, 0, 1, QStringLiteral("M")).toInt(), 0);
    EXPECT_EQ(m.GetSconto(1, 0, 1, QStringLiteral("M")).toInt(), 0);
}

// Random ledgers: the totals equal the sums of the rows read, by sense, worked out here.
TEST_P(MovimentiArticoloTest, TotaliComeLeSommePerSenso)
{
    // The five fixture rows go, so that the totals depend on the random rows alone; the reasons
    // and the VAT code stay in use.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\""), {}));
    // The seed is fixed: each run and each engine gets the same ledger, and a failure can be
    // repeated.
    QRandomGenerator g(64);
    const char *causali[] = {"CAR", "SCA", "NUL", "RES"};
    double attesaC = 0, attesaS = 0;
    qint64 valoreC = 0, valoreS = 0;
    for (int i = 1; i <= 60; ++i) {
        const char *c = causali[g.bounded(4)];
        const bool storno = g.bounded(5) == 0;
        const int quantita = 1 + int(g.bounded(50));
        const int moltiplicatore = int(g.bounded(3)); // 0, 1 or 2
        const qint64 centesimi = 1 + g.bounded(100000);
        // No rate, discount or VAT option is given, so the value of a row is its amount and can be
        // added up here in whole hundredths.
        riga(i, "2024-05-01", "000001", "ART9", c, quantita, moltiplicatore, centesimi, {{"Flag Storno", storno ? 1 : 0}});
        // Loads: CAR and RES (a return lowers the unloads); a reversal swaps.
        const QString nome = QString::fromUtf8(c);
        QString senso = nome == QLatin1String("CAR") || nome == QLatin1String("RES") ? QStringLiteral("C")
                        : nome == QLatin1String("SCA")                               ? QStringLiteral("S")
                                                                                     : QString();
        // A reversal swaps loads and unloads, but a reason without a sense keeps none: a reversed
        // NUL row still enters neither total.
        if (storno && !senso.isEmpty())
            senso = senso == QLatin1String("C") ? QStringLiteral("S") : QStringLiteral("C");
        // A multiplier of 0 counts as 1, otherwise the quantity is divided: 50 with multiplier 2
        // adds 25. The value is not divided.
        const double base = moltiplicatore == 0 ? quantita : double(quantita) / moltiplicatore;
        if (senso == QLatin1String("C")) {
            attesaC += base;
            valoreC += centesimi;
        } else if (senso == QLatin1String("S")) {
            attesaS += base;
            valoreS += centesimi;
        }
    }
    const Letto l = leggi({});
    ASSERT_EQ(l.righe.size(), 60);
    EXPECT_NEAR(l.totali.qtaCarichi, attesaC, 1e-9);
    EXPECT_NEAR(l.totali.qtaScarichi, attesaS, 1e-9);
    // Values were summed as integers, so they must match exactly; the factor 100 takes hundredths
    // to raw units. Quantities are floating point and get a tolerance.
    EXPECT_EQ(l.totali.valCarichi, Valuta::daGrezzo(valoreC * 100));
    EXPECT_EQ(l.totali.valScarichi, Valuta::daGrezzo(valoreS * 100));
}

// Stock is read from the progressive quantities, not from the movements: the fixture's ledger
// plays no part in these figures. Descriptions, expiry dates and supplier names come from the
// records joined to each row.
TEST_P(MovimentiArticoloTest, EsistenzePerDepositoELotto)
{
    ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Depositi"), {{"Deposito", "000001"}, {"descrizione", "Sede"}}));
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Anagrafica Lotti"),
                              {{"Codice Articolo", "ART1"},
                               {"Lotto", "L1"},
                               {"Data Scadenza", QDateTime(QDate(2025, 6, 30), QTime(0, 0))},
                               {"Fornitore", "000009"}}));
    // The fixture does not empty the supplier table, so this code is removed before it is
    // inserted.
    ASSERT_TRUE(
        db.esegui(QStringLiteral("DELETE FROM \"Anagrafica Fornitori\" WHERE \"Codice Cliente\" = '000009'"), {}));
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Anagrafica Fornitori"),
                              {{"Codice Cliente", "000009"}, {"Ragione Sociale", "Lotti Srl"}}));
    // Adds a stock row for ART1. The three key columns are put in front of the quantities given;
    // quantities not given are left out of the insert and must read as 0.
    const auto progressivo = [&](const char *deposito, const char *lotto, QList<std::pair<QString, QVariant>> v) {
        v.prepend({"Lotto", lotto});
        v.prepend({"Codice Articolo", "ART1"});
        v.prepend({"Deposito", deposito});
        ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Contabile Articoli"), v));
    };
    // The rows are written out of order, 000002 first and L2 before L1, so the order checked below
    // has to come from the reading.
    progressivo("000002", "", {{"Quantità Carichi", 5}});
    progressivo("000001", "L2", {});
    progressivo("000001",
                "L1",
                {{"Quantità Giacenza Iniziale", 10},
                 {"Quantità Carichi", 2},
                 {"Quantità altri Carichi", 1},
                 {"Quantità Scarichi", 8},
                 {"Quantità altri Scarichi", 2},
                 {"Quantità Ordinato", 6},
                 {"Quantità Impegnato", 2}});
    progressivo("000003", "", {{"Quantità Scarichi", 1}, {"Quantità Impegnato", 4}});
    EsistenzeArticolo e(db);
    QList<RigaEsistenzaArticolo> r;
    ASSERT_TRUE(e.leggi(QStringLiteral("ART1"), r));
    ASSERT_EQ(r.size(), 4);
    // By deposit and lot.
    EXPECT_EQ(r.at(0).lotto, QStringLiteral("L1"));
    EXPECT_EQ(r.at(1).lotto, QStringLiteral("L2"));
    EXPECT_EQ(r.at(2).deposito, QStringLiteral("000002"));
    EXPECT_EQ(r.at(3).deposito, QStringLiteral("000003"));
    // 10 + 2 + 1 - 8 - 2 = 3 on hand; 3 + 6 - 2 = 7 available.
    EXPECT_DOUBLE_EQ(r.at(0).esistenza, 3);
    EXPECT_DOUBLE_EQ(r.at(0).disponibilita, 7);
    EXPECT_EQ(r.at(0).descrizioneDeposito, QStringLiteral("Sede"));
    EXPECT_EQ(r.at(0).scadenza, QDate(2025, 6, 30));
    EXPECT_EQ(r.at(0).ragioneSocialeFornitore, QStringLiteral("Lotti Srl"));
    // A lot without a lot record, a deposit without a deposit record: empty texts, zero stock.
    EXPECT_TRUE(r.at(1).scadenza.isNull());
    EXPECT_DOUBLE_EQ(r.at(1).esistenza, 0);
    EXPECT_TRUE(r.at(2).descrizioneDeposito.isEmpty());
    // Negative availability beside stock that is not.
    EXPECT_DOUBLE_EQ(r.at(3).esistenza, -1);
    EXPECT_DOUBLE_EQ(r.at(3).disponibilita, -5);
    // The list still holds four rows from the reading above. An unknown item must succeed and
    // leave it empty, not keep the old rows.
    ASSERT_TRUE(e.leggi(QStringLiteral("NESSUNO"), r));
    EXPECT_TRUE(r.isEmpty());
    ASSERT_TRUE(e.leggi(QStringLiteral("ART1' OR '1'='1"), r));
    EXPECT_TRUE(r.isEmpty());
}

// The movement print's work rows: grouped by deposit, item and lot, signed by sense, each
// workstation's own, a stop leaving the rows of the last run.
TEST_P(MovimentiArticoloTest, StampaMovimentiRigheDellaPostazione)
{
    StampaMovimentiMagazzino st(db);
    // Reads a workstation's rows in print order, each as one text with its columns joined by "/".
    // The second piece is therefore the document number, which the cases below pick out.
    const auto righe = [&](const QString &postazione) {
        return righeLette(db,
                          QStringLiteral(
                              "SELECT \"Progressivo Riga\", \"Numero\", \"Codice Composito\", \"tipo\", "
                              "\"Stringa Storno\", \"QuantitàMov\", \"ValoreMov\" FROM \"Elaborazione "
                              "movimenti per articolo\" WHERE \"ClientName\" = ? ORDER BY \"Progressivo Riga\""),
                          {postazione},
                          {QStringLiteral("Progressivo Riga"),
                           QStringLiteral("Numero"),
                           QStringLiteral("Codice Composito"),
                           QStringLiteral("tipo"),
                           QStringLiteral("Stringa Storno"),
                           QStringLiteral("QuantitàMov"),
                           QStringLiteral("ValoreMov")});
    };
    TotaliStampaMovimenti t;
    // Rows are numbered in print order, not in order of entry: row 2 comes last because its
    // deposit is 000002. Row 4 is kept although it moves nothing, with signed quantity and value
    // at 0.
    ASSERT_EQ(st.elabora(QStringLiteral("P1"), {}, {}, t), StampaMovimentiMagazzino::Esito::Fatto);
    EXPECT_EQ(righe(QStringLiteral("P1")),
              (QStringList{"1/1/000001 ART1 L1/C//2/1000000", // amounts in ten-thousandths
                           "2/3/000001 ART1 L2/S/S/-1/-50000",
                           "3/4/000001 ART2///0/0",
                           "4/5/000001 ART2/S//-4/-1000000",
                           "5/2/000002 ART1/S//-5/-500000"}));
    // Balances are loads less unloads: 2 against 1 + 4 + 5, and 100.00 against 155.00.
    EXPECT_DOUBLE_EQ(t.saldoQuantita(), 2 - 10);
    EXPECT_EQ(t.saldoValore(), Valuta::daIntero(-55));

    // The item table is not emptied by the fixture, so ART2 may or may not be there. The update
    // covers the first case and the insert the second; either way the item ends up with
    // statistical code X.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Codice statistico\" = 'X' WHERE "
                                         "\"Codice Articolo\" = 'ART2'"),
                          {}));
    if (contaRighe(db, QStringLiteral("Anagrafica Articoli"), QStringLiteral("\"Codice Articolo\" = 'ART2'")) == 0) {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Articoli"),
                                  {{"Codice Articolo", "ART2"}, {"Codice statistico", "X"}}));
    }
    const auto selezione = [](auto imposta) {
        SelezioneStampaMovimenti s;
        imposta(s);
        return s;
    };
    // The numbers come in print order, so documents 2 to 3 read "3,2". A document number that is
    // not numeric sets no bound and leaves all five rows.
    struct Caso
    {
        const char *nome;
        SelezioneStampaMovimenti s;
        const char *numeri;
    } casi[] = {
        {"numeri documento", selezione([](auto &s) { s.daNumeroDoc = "2", s.aNumeroDoc = "3"; }), "3,2"},
        {"solo da numero documento", selezione([](auto &s) { s.daNumeroDoc = "4"; }), "4,5"},
        {"numero non numerico", selezione([](auto &s) { s.daNumeroDoc = "x"; }), "1,3,4,5,2"},
        {"movimenti", selezione([](auto &s) { s.daNumReg = 2, s.aNumReg = 4; }), "3,4,2"},
        {"solo a movimento", selezione([](auto &s) { s.aNumReg = 1; }), "1"},
        {"codice statistico", selezione([](auto &s) { s.codiceStatistico = "X"; }), "4,5"},
        {"carichi", selezione([](auto &s) { s.tipoMovimento = "C"; }), "1"},
        {"articoli", selezione([](auto &s) { s.daArticolo = "ART2"; }), "4,5"},
        {"depositi", selezione([](auto &s) { s.aDeposito = "000001"; }), "1,3,4,5"},
        {"date", selezione([](auto &s) { s.daDataReg = QDate(2024, 3, 1); }), "3,4,5"},
        {"serie ostile", selezione([](auto &s) { s.serie = "A' OR '1'='1"; }), ""},
    };
    for (const Caso &c : casi) {
        // These runs use another workstation, so that the five rows of P1 remain to be checked
        // after the loop. Each run must replace the P2 rows of the case before, or the list would
        // grow.
        ASSERT_EQ(st.elabora(QStringLiteral("P2"), c.s, {}, t), StampaMovimentiMagazzino::Esito::Fatto) << c.nome;
        QStringList n;
        for (const QString &r : righe(QStringLiteral("P2")))
            n << r.section(QLatin1Char('/'), 1, 1);
        EXPECT_EQ(n.join(QLatin1Char(',')), QString::fromUtf8(c.numeri)) << c.nome;
    }
    // The other workstation's rows are untouched; a stop rolls the refill back.
    EXPECT_EQ(righe(QStringLiteral("P1")).size(), 5);
    // A server tells the progress a block at a time: the same calls, the same stop.
    const int blocco = StampaMovimentiMagazzino::RighePerBlocco;
    // The block size is static and shared by the whole process. The guard puts it back on every
    // way out, including an assertion that returns early.
    const auto ripristina = qScopeGuard([blocco] { StampaMovimentiMagazzino::RighePerBlocco = blocco; });
    for (const int righePerBlocco : {blocco, 1}) {
        StampaMovimentiMagazzino::RighePerBlocco = righePerBlocco;
        // The callback says stop at its second call, and there must be no third. Type S selects
        // three rows, so finding five afterwards shows that the earlier fill is still there and
        // not part of the new one.
        int chiamate = 0;
        EXPECT_EQ(st.elabora(
                      QStringLiteral("P1"),
                      selezione([](auto &s) { s.tipoMovimento = "S"; }),
                      [&](int, const QString &, const QString &) { return ++chiamate < 2; },
                      t),
                  StampaMovimentiMagazzino::Esito::Interrotto);
        EXPECT_EQ(chiamate, 2);
        EXPECT_EQ(righe(QStringLiteral("P1")).size(), 5);
    }
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), 5);
}

// The print's work rows on random ledger rows, with and without the document's discounts: each
// row's value, signed quantity and value, dates and texts are what the row-by-row rule gives
// (values exact to the ten-thousandth), and the totals are the sums of the rows.
TEST_P(MovimentiArticoloTest, StampaMovimentiComeLaRegolaRigaPerRiga)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\""), {}));
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Codici Iva\" WHERE \"Codice IVA\" = '044'"), {}));
    ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Codici Iva"), {{"Codice IVA", "044"}, {"Aliquota", 4}}));
    QRandomGenerator g(6464);
    const char *causali[] = {"CAR", "SCA", "NUL", "RES"};
    const struct
    {
        const char *codice;
        double aliquota;
    } iva[] = {{"077", 22}, {"044", 4}, {"", 0}};
    // Rate 0 must count as 1, as in the fixture's row 2; the others multiply out to many decimals,
    // which makes the rounding of the values matter.
    const double cambi[] = {0, 1, 1936.27, 0.8531, 2};
    // Both 0 and Null must leave the quantity undivided.
    const QVariant moltiplicatori[] = {0, 1, 12, 2.5, QVariant()};
    // Dates stored as written by the program, as a bare day, with a "T", or none.
    const QVariant date[] = {QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7)),
                             QStringLiteral("2024-05-01"),
                             QStringLiteral("2024-06-30T08:00:00"),
                             QVariant()};
    // Holds the inputs of the value rule next to the results expected for the row. It is kept by
    // movement number, because the print returns the rows in a different order from the one they
    // were written in.
    struct Attesa
    {
        QVariant importo;
        bool scorporo;
        double aliquota, sconto1, sconto2, scontoPagamento, cambio;
        QString senso;
        double base;
        QString data;
        bool storno;
        QString gruppo;
    };
    QHash<qint64, Attesa> attese;
    for (int i = 1; i <= 120; ++i) {
        const char *c = causali[g.bounded(4)];
        const bool storno = g.bounded(4) == 0;
        const auto &v = iva[g.bounded(3)];
        // Raw ten-thousandths from -100000.0000 to 99999.9999, so amounts may be negative and may
        // have more than two decimals.
        const qint64 grezzo = qint64(g.bounded(2000000000)) - 1000000000;
        const double quantita = double(g.bounded(200000)) / 1000;
        const QVariant moltiplicatore = moltiplicatori[g.bounded(5)];
        const QVariant data = date[g.bounded(4)];
        const auto sconto = [&g] { return g.bounded(3) == 0 ? 0.0 : double(g.bounded(6000)) / 100; };
        // Values in braces are evaluated from left to right, so the random draws follow the order
        // of the fields. Moving a field would change the ledger that the seed gives.
        Attesa a{QVariant::fromValue(Valuta::daGrezzo(grezzo)),
                 g.bounded(2) == 0,
                 v.aliquota,
                 sconto(),
                 sconto(),
                 sconto(),
                 cambi[g.bounded(5)],
                 {},
                 0,
                 {},
                 storno,
                 {}};
        // Every third row is in deposit 000002, odd rows are ART1, and every fifth has a Null lot.
        // Row 7, for example, is 000001, ART1, L3.
        const char *deposito = i % 3 ? "000001" : "000002";
        const char *articolo = i % 2 ? "ART1" : "ART2";
        const QVariant lotto = i % 5 ? QVariant(QStringLiteral("L%1").arg(i % 4)) : QVariant();
        // With a Null lot the text ends in the blank after the item code, and the check further
        // down compares it exactly.
        a.gruppo = QStringLiteral("%1 %2 %3")
                       .arg(QString::fromUtf8(deposito), QString::fromUtf8(articolo), lotto.toString());
        const QString nome = QString::fromUtf8(c);
        a.senso = nome == QLatin1String("CAR") || nome == QLatin1String("RES") ? QStringLiteral("C")
                  : nome == QLatin1String("SCA")                               ? QStringLiteral("S")
                                                                               : QString();
        if (storno && !a.senso.isEmpty())
            a.senso = a.senso == QLatin1String("C") ? QStringLiteral("S") : QStringLiteral("C");
        const double m = moltiplicatore.isNull() ? 0 : moltiplicatore.toDouble();
        a.base = m == 0 ? quantita : quantita / m;
        const QDateTime d = DialettoSql::dataDaDb(data);
        a.data = d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
        // The fixed date, multiplier and amount are placeholders that the list replaces by name.
        // The helper's own parameters could not carry a Null multiplier, an amount finer than a
        // hundredth or a date in another form.
        riga(i,
             "2024-01-01",
             deposito,
             articolo,
             c,
             quantita,
             0,
             0,
             {{"IMPORTO", a.importo},
              {"moltiplicatore", moltiplicatore},
              {"Flag Storno", storno ? 1 : 0},
              {"Scorporo iva", a.scorporo ? 1 : 0},
              {"Codice IVA", QString::fromUtf8(v.codice)},
              {"Sconto (cliente)%", a.sconto1},
              {"Sconto2 (cliente)%", a.sconto2},
              {"Sconto Pagamento %", a.scontoPagamento},
              {"Cambio", a.cambio},
              {"Data Registrazione", data},
              {"Data Documento", data},
              {"Lotto", lotto}});
        attese.insert(i, a);
    }
    StampaMovimentiMagazzino st(db);
    const int blocco = StampaMovimentiMagazzino::RighePerBlocco;
    const auto ripristina = qScopeGuard([blocco] { StampaMovimentiMagazzino::RighePerBlocco = blocco; });
    // A server reads the rows a block at a time: whole blocks, then a short last one.
    for (const auto &[netto, righePerBlocco] :
         std::initializer_list<std::pair<bool, int>>{{false, blocco}, {true, blocco}, {false, 8}, {true, 7}}) {
        // 120 rows make 15 whole blocks of 8 with nothing left over, or 17 blocks of 7 and a
        // single last row, so both ways of ending are covered.
        StampaMovimentiMagazzino::RighePerBlocco = righePerBlocco;
        SelezioneStampaMovimenti s;
        s.nettoSconti = netto;
        TotaliStampaMovimenti t;
        ASSERT_EQ(st.elabora(QStringLiteral("P7"), s, {}, t), StampaMovimentiMagazzino::Esito::Fatto);
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Numero\", \"valore\", \"ValoreMov\", \"Quantità\", "
                                            "\"QuantitàMov\", \"tipo\", \"Stringa Storno\", \"Data "
                                            "Registrazione\", \"Data Documento\", \"Codice Composito\", \"Progressivo "
                                            "Riga\" FROM \"Elaborazione movimenti per articolo\" WHERE \"ClientName\" "
                                            "= 'P7' ORDER BY \"Progressivo Riga\""),
                             {}));
        int righe = 0;
        double qC = 0, qS = 0;
        Valuta vC, vS;
        while (q.next()) {
            ++righe;
            // Numbers must start at 1 and run without gaps, whatever the block size.
            EXPECT_EQ(q.valore(10).toLongLong(), righe);
            const qint64 n = q.valore(0).toLongLong();
            // Looking up a missing key would give an empty expectation, and the checks below would
            // compare against that; the assertion stops first.
            ASSERT_TRUE(attese.contains(n)) << n;
            const Attesa &a = attese.value(n);
            // The expected value comes from the single-row rule itself. The test thus ties the
            // print to that rule, with and without discounts, instead of repeating its arithmetic
            // here.
            const Valuta valore = ValoreRigaMovimento(Valuta::daDb(a.importo),
                                                      a.scorporo,
                                                      a.aliquota,
                                                      netto,
                                                      a.sconto1,
                                                      a.sconto2,
                                                      a.scontoPagamento,
                                                      a.cambio);
            // A row without a sense gets 0: its own value is still written, but its signed
            // quantity and value are zero.
            const int segno = a.senso == QLatin1String("C") ? 1 : a.senso == QLatin1String("S") ? -1 : 0;
            EXPECT_EQ(Valuta::daDb(q.valore(1)), valore) << n;
            EXPECT_EQ(Valuta::daDb(q.valore(2)), valore * segno) << n;
            EXPECT_EQ(q.valore(4).toDouble(), segno * a.base) << n;
            EXPECT_EQ(q.valore(5).toString(), a.senso) << n;
            EXPECT_EQ(q.valore(6).toString(), a.storno ? QStringLiteral("S") : QString()) << n;
            EXPECT_EQ(q.valore(9).toString(), a.gruppo) << n;
            // Columns 7 and 8 of the select are the registration date and the document date; both
            // were written from the same value, so both must give the same text.
            for (int c : {7, 8}) {
                const QDateTime d = DialettoSql::dataDaDb(q.valore(c));
                EXPECT_EQ(d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(), a.data) << n;
                // Written as the program writes a date, whatever the ledger holds.
                if (db.motore() == MotoreDb::Sqlite && !a.data.isEmpty()) {
                    EXPECT_EQ(q.valore(c).toString(), a.data) << n;
                }
            }
            // Each side adds up plain quantities and values without the sign, as the print's
            // totals do. A negative amount on a load therefore lowers the loads and does not move
            // to the unloads.
            if (segno > 0) {
                qC += a.base;
                vC += valore;
            } else if (segno < 0) {
                qS += a.base;
                vS += valore;
            }
        }
        EXPECT_EQ(righe, 120);
        EXPECT_EQ(t.righe, 120);
        EXPECT_NEAR(t.qtaCarichi, qC, 1e-6);
        EXPECT_NEAR(t.qtaScarichi, qS, 1e-6);
        EXPECT_EQ(t.valCarichi, vC);
        EXPECT_EQ(t.valScarichi, vS);
    }
}

// A ledger too large for the sort's memory (wide rows, a tiny page cache on SQLite), sorted on
// helper threads: the rows are numbered in the print's order all the same.
TEST_P(MovimentiArticoloTest, StampaMovimentiOrdinataSuPiuThread)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\""), {}));
    QRandomGenerator g(64064);
    // 400 characters in each row make the ledger wide enough for the sort to outgrow a small
    // cache.
    const QString lunga(400, QLatin1Char('x'));
    struct Chiave
    {
        QString deposito, articolo, lotto, data;
        int numero;
    };
    QList<Chiave> chiavi;
    for (int i = 1; i <= 600; ++i) {
        // Month is one digit from 1 to 9 and the day runs from 10 to 19: 3 and 7 give 2024-03-17.
        // Dates, items and lots thus have a fixed width, and comparing them as text gives their
        // natural order.
        Chiave k{g.bounded(2) ? QStringLiteral("000002") : QStringLiteral("000001"),
                 QStringLiteral("ART%1").arg(g.bounded(1, 10)),
                 QStringLiteral("L%1").arg(g.bounded(1, 4)),
                 QStringLiteral("2024-0%1-1%2").arg(g.bounded(1, 10)).arg(g.bounded(10)),
                 i};
        // These arrays keep the bytes alive while the helper uses the raw pointers.
        const QByteArray deposito = k.deposito.toLatin1(), articolo = k.articolo.toLatin1();
        riga(i,
             k.data.toLatin1().constData(),
             deposito.constData(),
             articolo.constData(),
             i % 3 ? "SCA" : "CAR",
             1,
             0,
             100,
             {{"Lotto", k.lotto}, {"Descrizione Articolo 2", lunga}});
        chiavi << k;
    }
    // Fields are compared in this order until one differs. The movement number is unique and comes
    // last, so equal keys are settled too and one order alone is right.
    std::sort(chiavi.begin(), chiavi.end(), [](const Chiave &x, const Chiave &y) {
        return std::tie(x.deposito, x.articolo, x.lotto, x.data, x.numero)
               < std::tie(y.deposito, y.articolo, y.lotto, y.data, y.numero);
    });
    QStringList attesi;
    for (const Chiave &k : std::as_const(chiavi))
        attesi << QString::number(k.numero);

    const int thread = OrdinamentoParallelo::ThreadImposti;
    const auto ripristina = qScopeGuard([thread] { OrdinamentoParallelo::ThreadImposti = thread; });
    OrdinamentoParallelo::ThreadImposti = 4;
    QVariant cache;
    // A positive cache_size counts pages, so 10 is a tiny cache. The old value is read first; on
    // the other engine the variant stays invalid, and the guard below then has nothing to put
    // back.
    if (db.motore() == MotoreDb::Sqlite) {
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("PRAGMA cache_size"), {}) && q.next());
        cache = q.valore(0);
        ASSERT_TRUE(db.esegui(QStringLiteral("PRAGMA cache_size = 10"), {}));
    }
    const auto cacheDiPrima = qScopeGuard([&] {
        if (cache.isValid())
            (void) db.esegui(QStringLiteral("PRAGMA cache_size = %1").arg(cache.toLongLong()), {});
    });
    StampaMovimentiMagazzino st(db);
    TotaliStampaMovimenti t;
    ASSERT_EQ(st.elabora(QStringLiteral("P1"), {}, {}, t), StampaMovimentiMagazzino::Esito::Fatto);
    EXPECT_EQ(t.righe, 600);
    const QStringList numeri = righeLette(db,
                                          QStringLiteral("SELECT \"Numero\" FROM \"Elaborazione movimenti per "
                                                         "articolo\" WHERE \"ClientName\" = 'P1' ORDER BY "
                                                         "\"Progressivo Riga\""),
                                          {},
                                          {QStringLiteral("Numero")});
    // The whole list is compared, so one swapped pair, one lost row or one repeated row is enough
    // to fail.
    EXPECT_EQ(numeri, attesi);
}

// Hostile text in every text field of the inquiry and of the movement print: the read goes
// through, an equality or search field matches only itself (nothing here), and nothing changes.
TEST_P(MovimentiArticoloTest, TestiOstiliInOgniCampo)
{
    const QStringList ostili = {QStringLiteral("'"),
                                QStringLiteral("%"),
                                QStringLiteral("_"),
                                QStringLiteral("x' OR '1'='1"),
                                QStringLiteral("'; DELETE FROM \"Movimenti Magazzino\"; --")};
    const QStringList tabelle = {QStringLiteral("Movimenti Magazzino"),
                                 QStringLiteral("Elaborazione movimenti per articolo")};
    const QStringList prima = fotografiaTabelle(db, tabelle);
    using F = FiltroMovimentiArticolo;
    // Pointers to members let one loop try each text field in turn. Where the flag is false a row
    // may well be found, for instance by a bound of a range, and the test asks just that the
    // reading succeeds.
    const struct
    {
        const char *nome;
        QString F::*campo;
        bool nessuna; // the field must find nothing with such a text
    } inchiesta[] = {{"articolo", &F::articolo, true},
                     {"descrizione", &F::descrizione, false}, // its literal matches: OgniFiltro
                     {"tipo cli/for", &F::tipoCliFor, false},
                     {"cli/for", &F::codiceCliFor, true},
                     {"tipo movimento", &F::tipoMovimento, false},
                     {"da deposito", &F::daDeposito, false},
                     {"a deposito", &F::aDeposito, false},
                     {"da lotto", &F::daLotto, false},
                     {"a lotto", &F::aLotto, false},
                     {"causale", &F::causale, true},
                     {"tipo riferimento", &F::tipoRiferimento, false},
                     {"numero riferimento", &F::numeroRiferimento, false},
                     {"serie riferimento", &F::serieRiferimento, false}};
    for (const auto &c : inchiesta)
        for (const QString &t : ostili) {
            // A new filter each time keeps the hostile text in one field alone, so a failure
            // points to that field.
            F f;
            f.*(c.campo) = t;
            const Letto l = leggi(f);
            EXPECT_TRUE(l.ok) << c.nome << " " << t.toStdString();
            if (c.nessuna) {
                EXPECT_EQ(l.numeri(), QString()) << c.nome << " " << t.toStdString();
            }
        }
    using S = SelezioneStampaMovimenti;
    const struct
    {
        const char *nome;
        QString S::*campo;
        bool nessuna;
    } stampa[] = {{"da articolo", &S::daArticolo, false},
                  {"a articolo", &S::aArticolo, false},
                  {"da numero", &S::daNumeroDoc, false},
                  {"a numero", &S::aNumeroDoc, false},
                  {"serie", &S::serie, true},
                  {"tipo cli/for", &S::tipoCliFor, false},
                  {"cli/for", &S::codiceCliFor, true},
                  {"tipo movimento", &S::tipoMovimento, false},
                  {"da deposito", &S::daDeposito, false},
                  {"a deposito", &S::aDeposito, false},
                  {"da lotto", &S::daLotto, false},
                  {"a lotto", &S::aLotto, false},
                  {"causale", &S::causale, true},
                  {"codice statistico", &S::codiceStatistico, true}};
    StampaMovimentiMagazzino st(db);
    for (const auto &c : stampa)
        for (const QString &t : ostili) {
            S s;
            s.*(c.campo) = t;
            TotaliStampaMovimenti totali;
            EXPECT_EQ(st.elabora(QStringLiteral("P1"), s, {}, totali), StampaMovimentiMagazzino::Esito::Fatto)
                << c.nome << " " << t.toStdString();
            if (c.nessuna) {
                EXPECT_EQ(totali.righe, 0) << c.nome << " " << t.toStdString();
            }
            // The snapshot was taken before these fills, so the rows each run writes are removed;
            // otherwise the comparison at the end would find them.
            ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Elaborazione movimenti per articolo\""), {}));
        }
    // Compares contents and not just counts, so a changed value in the ledger would show as well.
    EXPECT_EQ(fotografiaTabelle(db, tabelle), prima);
}

// Any statement of the movement print's fill failing leaves the workstation's rows as they were.
TEST_P(MovimentiArticoloTest, GuastoNelRiempimentoNonCambiaNulla)
{
    StampaMovimentiMagazzino st(db);
    TotaliStampaMovimenti t;
    // The first fill leaves five rows, while the run under test selects three. A fill that stopped
    // halfway would therefore differ from both.
    ASSERT_EQ(st.elabora(QStringLiteral("P1"), {}, {}, t), StampaMovimentiMagazzino::Esito::Fatto);
    SelezioneStampaMovimenti s;
    s.tipoMovimento = QStringLiteral("S");
    // Blocks of two rows: a server's fill takes several reads and writes.
    const int blocco = StampaMovimentiMagazzino::RighePerBlocco;
    const auto ripristina = qScopeGuard([blocco] { StampaMovimentiMagazzino::RighePerBlocco = blocco; });
    StampaMovimentiMagazzino::RighePerBlocco = 2;
    OgniIstruzioneGuasta(
        db,
        {QStringLiteral("Elaborazione movimenti per articolo"), QStringLiteral("Movimenti Magazzino")},
        [&] { return st.elabora(QStringLiteral("P1"), s, {}, t) == StampaMovimentiMagazzino::Esito::Fatto; },
        "movement print");
    // Unloads are movements 2, 3 and 5, so three rows mean that the last run went through and
    // replaced the five.
    EXPECT_EQ(contaRighe(db,
                         QStringLiteral("Elaborazione movimenti per articolo"),
                         QStringLiteral("\"ClientName\" = 'P1'")),
              3);
}

// The text listing: 105 lines a page hold 94 body lines, so 200 body lines make three pages,
// the last closed by the diagonal; numbers too wide for their column are "*", never cut.
TEST_P(MovimentiArticoloTest, ListatoDiTestoPagineEColonne)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\""), {}));
    // One transaction spares a commit for each of the 192 inserts. It must be confirmed before the
    // listing is made, which reads these rows.
    ASSERT_TRUE(db.iniziaTransazione());
    for (int i = 1; i <= 192; ++i)
        riga(i, "2024-05-01", "000001", "ART9", "CAR", 1, 1, 100);
    ASSERT_TRUE(db.confermaTransazione());
    QTemporaryDir cartella;
    StampaMovimentiMagazzino st(db);
    // Inside this test the name hides the fixture's reader. It returns the listing as lines, so an
    // index below is a line of the file counted from 0.
    const auto leggi = [&] {
        QFile f(QDir(cartella.path()).filePath(QStringLiteral("StampaMovimenti.txt")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return TestoAnsi::righe(f.readAll());
    };
    ASSERT_EQ(st.scriviListato({}, 105, cartella.path(), {}), StampaMovimentiMagazzino::Esito::Fatto);
    // The listing must be found under its final name, with no temporary file left beside it.
    EXPECT_FALSE(QFile::exists(QDir(cartella.path()).filePath(QStringLiteral("StampaMovimenti.tmp"))));
    // 192 rows + empty line, heading, rule, group rule and balance, two empty lines, general.
    const QStringList l = leggi();
    ASSERT_EQ(l.size(), 3 * 105);
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(l.at(p * 105).isEmpty()) << p;
        EXPECT_EQ(l.at(p * 105 + 1), QString(131, QLatin1Char('='))) << p;
        EXPECT_EQ(l.at(p * 105 + 2).size(), 131) << p;
        EXPECT_TRUE(l.at(p * 105 + 2).endsWith(QStringLiteral("Pag:     %1 ===").arg(p + 1))) << p;
        EXPECT_TRUE(l.at(p * 105 + 104).startsWith(QStringLiteral("************************  ELABORATO PRESSO : ")))
            << p;
    }
    EXPECT_TRUE(l.at(5).startsWith(QStringLiteral("Da dep.: Primo    A dep.: Ultimo   Da lotto   : Primo")));
    EXPECT_TRUE(l.at(4).startsWith(QStringLiteral("Da data: Prima    A data: Ultima")));
    // Page 1: the group opens the body (line 10), 94 body lines up to line 103.
    EXPECT_TRUE(l.at(9).isEmpty());
    EXPECT_TRUE(l.at(10).startsWith(QStringLiteral("Dep. : 000001  Articolo : ART9 ")));
    const QString dettaglio = l.at(12);
    ASSERT_EQ(dettaglio.size(), 131);
    EXPECT_EQ(dettaglio.left(8), QStringLiteral("01/05/24"));
    EXPECT_EQ(dettaglio.mid(9, 6), QStringLiteral("     1"));
    EXPECT_EQ(dettaglio.mid(96, 14).trimmed(), QStringLiteral("1,000"));
    EXPECT_EQ(dettaglio.mid(111, 14).trimmed(), QStringLiteral("1,00"));
    EXPECT_EQ(dettaglio.right(1), QStringLiteral("C"));
    EXPECT_EQ(l.at(102).left(8), QStringLiteral("01/05/24")) << "the 94th body line";
    EXPECT_TRUE(l.at(103).isEmpty()) << "the footer's empty line";
    // Page 3: 200 - 188 = 12 body lines, then the diagonal up to column 131.
    EXPECT_EQ(l.at(210 + 9 + 11).mid(63, 33), QStringLiteral("SALDI GENERALI CARICHI/SCARICHI  "));
    // The diagonal starts on the line after the last balance and ends on the last body line, 102,
    // with its star in column 131. It fills the page, which is why the file has three whole pages
    // of lines.
    EXPECT_EQ(l.at(210 + 9 + 12).trimmed(), QStringLiteral("*"));
    EXPECT_EQ(l.at(210 + 102), QString(130, QLatin1Char(' ')) + QLatin1Char('*'));

    // One row: a quantity wider than its column, the value balance alone, then no balances.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\""), {}));
    // Twelve digits, a comma and three decimals need at least 16 characters, and the column has
    // 14.
    riga(1, "2024-05-01", "000001", "ART9", "SCA", 123456789012.0, 1, 100);
    SelezioneStampaMovimenti s;
    // With the quantity balance off, its column stays blank and the rule runs under the right-hand
    // part alone. The one unload of 1.00 gives a value balance of -1,00.
    s.totaleQuantita = false;
    ASSERT_EQ(st.scriviListato(s, 105, cartella.path(), {}), StampaMovimentiMagazzino::Esito::Fatto);
    QStringList v = leggi();
    EXPECT_EQ(v.at(12).mid(96, 14), QString(14, QLatin1Char('*')));
    EXPECT_EQ(v.at(13), QString(100, QLatin1Char(' ')) + QString(31, QLatin1Char('-')));
    EXPECT_EQ(v.at(14).mid(67, 26), QStringLiteral("Saldo carichi/scarichi in "));
    EXPECT_EQ(v.at(14).mid(96, 15), QString(15, QLatin1Char(' ')));
    EXPECT_EQ(v.at(14).mid(111).trimmed(), QStringLiteral("-1,00"));
    // With both balances off, the group's rule and balance line go as well, so the two empty lines
    // come straight after the movement.
    s.totaleValore = false;
    ASSERT_EQ(st.scriviListato(s, 105, cartella.path(), {}), StampaMovimentiMagazzino::Esito::Fatto);
    v = leggi();
    EXPECT_TRUE(v.at(13).isEmpty());
    EXPECT_TRUE(v.at(14).isEmpty());
    EXPECT_EQ(v.at(15).trimmed(), QStringLiteral("*")) << "the diagonal follows the two empty lines";
}

// The bodies above are parameterised by engine, and this line is what makes gtest run them, once
// for each of the two.
CORVELLA_SU_ENTRAMBI_I_MOTORI(MovimentiArticoloTest);

} // namespace
