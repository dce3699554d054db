/*
 * Checks the warehouse analysis end to end on a small fixed stock. The fixture empties the tables
 * it relies on and inserts depots, items, stock totals and production orders. A test then fills a
 * workstation's rows in the analysis table, adds the production commitment to them, and asks for
 * the print's SQL, whose rows it compares with values worked out by hand or summed by the test.
 * The order matters: the commitment and the prints work on the rows the last fill left for that
 * workstation, so a new selection needs a new fill first.
 */
#include "core/db/Query.h"
#include "support/DbTest.h"
#include "support/Righe.h"
#include "GuastiElaborazioni.h"
#include "warehouse/AnalisiMagazzino.h"

#include <QMap>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Items of deposit 000001: A with stock 12 (min 10, committed 3), B never moved, C only in
// deposit 000002, D obsolete, E with nothing on hand and 5 committed. Deposits 000001 and
// 000002 hold own goods, 000003 another firm's.
class AnalisiMagazzinoTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t : {"Anagrafica Articoli", "Contabile Articoli", "ODP Testate", "ODP Righe", "Depositi"})
            ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
        for (const auto &[d, propria] : {std::pair{"000001", 1}, {"000002", 1}, {"000003", 0}})
            ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Depositi"), {{"Deposito", d}, {"Proprietà merce", propria}}));
        // The numbers put A on both sides of its limits: stock 12 is over the maximum 11, while 12
        // less the commitments falls under the minimum 10. The supplier sits in the third field,
        // so a filter that looked only at the first would miss A.
        articolo("A", {{"Scorta Minima", 10}, {"Scorta Massima", 11}, {"Codice Fornitore 3", "000007"}});
        articolo("B", {});
        articolo("C", {});
        articolo("D", {{"Obsoleto", 1}});
        articolo("E", {});
        progressivo("000001", "A", {{"Quantità Carichi", 12}, {"Quantità Impegnato", 3}});
        progressivo("000002", "C", {{"Quantità Carichi", 4}});
        progressivo("000001", "D", {{"Quantità Carichi", 1}});
        progressivo("000001", "E", {{"Quantità Impegnato", 5}});
        // Released production orders need of A: 2 from deposit 000001, 9 from 000002, 4 from the
        // other firm's 000003; one not yet released 6 from 000001.
        struct Odp
        {
            int numero, stato;
            const char *deposito;
            double quantita;
        } odp[] = {{1, 1, "000001", 2}, {2, 1, "000002", 9}, {3, 1, "000003", 4}, {4, 0, "000001", 6}};
        for (const Odp &o : odp) {
            ASSERT_TRUE(
                inserisciRiga(db,
                              QStringLiteral("ODP Testate"),
                              {{"Numero ODP", o.numero}, {"Stato", o.stato}, {"Deposito componenti", o.deposito}}));
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("ODP Righe"),
                                      {{"Numero ODP", o.numero},
                                       {"Numero Riga", 1},
                                       {"Codice componente", "A"},
                                       {"Quantità richiesta", o.quantita}}));
        }
    }

    // The list is taken by value so the key columns can be put in front of the caller's. A failed
    // ASSERT leaves only this helper; the caller goes on.
    void articolo(const char *codice, QList<std::pair<QString, QVariant>> v)
    {
        v.prepend({"Descrizione Articolo", QStringLiteral("Articolo ") + QString::fromUtf8(codice)});
        v.prepend({"Codice Articolo", codice});
        ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Anagrafica Articoli"), v));
    }
    void progressivo(const char *deposito, const char *codice, QList<std::pair<QString, QVariant>> v)
    {
        v.prepend({"Lotto", ""});
        v.prepend({"Codice Articolo", codice});
        v.prepend({"Deposito", deposito});
        ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Contabile Articoli"), v));
    }

    // Runs the print's own statement and returns the codes in the order it yields them, so the
    // expected lists check the sorting too.
    QStringList codici(const StampaAnalisiMagazzino &p, const QString &postazione = QStringLiteral("P1"))
    {
        const IstruzioneReport r = AnalisiMagazzino::istruzione(db, postazione, p);
        return righeLette(db, r.sql, r.valori, {QStringLiteral("Codice Articolo")});
    }

    // The deposit is always forced to 000001, whatever the selection carried; tests that need
    // another one, or none, call the class directly. The && keeps the commitment from being
    // computed after a failed fill.
    bool genera(const QString &postazione = QStringLiteral("P1"), SelezioneAnalisiMagazzino s = {})
    {
        s.deposito = QStringLiteral("000001");
        AnalisiMagazzino a(db);
        return a.GeneraDatiAnalisiMagazzino(postazione, s) && a.CalcolaImpegnatoODP(postazione, s.deposito);
    }
};

TEST_P(AnalisiMagazzinoTest, RigheDelDepositoERigheZero)
{
    ASSERT_TRUE(genera());
    // B had no progressive anywhere: a zero row in 000001, listed; C has rows only elsewhere.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Contabile Articoli"), QStringLiteral("\"Codice Articolo\" = 'B'")), 1);
    // D has stock 1 in this deposit but is obsolete, so it is missing.
    EXPECT_EQ(codici({}), (QStringList{"A", "B", "E"}));
    ASSERT_TRUE(genera(QStringLiteral("P2")));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Contabile Articoli"), QStringLiteral("\"Codice Articolo\" = 'B'")), 1)
        << "no zero row twice";
    // P2's fill must leave P1's three rows alone: the rows are kept apart by ClientName.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Elaborazione analisi magazzino"), QStringLiteral("\"ClientName\" = 'P1'")),
              3);

    StampaAnalisiMagazzino zero;
    zero.escludiZero = true;
    // E goes as well as B: its 5 committed do not count as stock on hand.
    EXPECT_EQ(codici(zero), QStringList{"A"});
    // A supplier matches any of the four; a hostile code matches nothing.
    SelezioneAnalisiMagazzino f;
    f.fornitore = QStringLiteral("000007");
    ASSERT_TRUE(genera(QStringLiteral("P1"), f));
    EXPECT_EQ(codici({}), QStringList{"A"});
    f.fornitore = QStringLiteral("' OR '1'='1");
    ASSERT_TRUE(genera(QStringLiteral("P1"), f));
    // An empty selection still succeeds, and it also clears P1's earlier row for A.
    EXPECT_TRUE(codici({}).isEmpty());
    EXPECT_EQ(contaRighe(db, QStringLiteral("Elaborazione analisi magazzino"), QStringLiteral("\"ClientName\" = 'P2'")),
              3);
}

// Any statement of the fill failing: no zero row added, the workstation's rows as they were.
TEST_P(AnalisiMagazzinoTest, GuastoNelRiempimentoNonCambiaNulla)
{
    // P1 starts with the rows of deposit 000002, which differ from those of 000001, so a partly
    // done fill would show. B's zero row is deleted so that the next fill has one to insert again.
    SelezioneAnalisiMagazzino s;
    s.deposito = QStringLiteral("000002");
    AnalisiMagazzino a(db);
    ASSERT_TRUE(a.GeneraDatiAnalisiMagazzino(QStringLiteral("P1"), s));
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Contabile Articoli\" WHERE \"Codice Articolo\" = 'B'"), {}));
    s.deposito = QStringLiteral("000001");
    OgniIstruzioneGuasta(
        db,
        {AnalisiMagazzino::Tabella, QStringLiteral("Contabile Articoli")},
        [&] { return a.GeneraDatiAnalisiMagazzino(QStringLiteral("P1"), s); },
        "analysis");
    // This list belongs to deposit 000001, so it holds only if a run without a failure came last.
    EXPECT_EQ(codici({}), (QStringList{"A", "B", "E"}));
}

// Random live progressives (lots, Null totals, other deposits): the stock-on-hand print of a
// deposit shows each item's stock as the test sums it from those rows, by item and by lot.
TEST_P(AnalisiMagazzinoTest, GiacenzeComeIProgressivi)
{
    // The fixed seed gives the same rows at each run, so a failure can be repeated.
    QRandomGenerator g(64);
    const char *colonne[] = {"Quantità Giacenza Iniziale",
                             "Quantità Carichi",
                             "Quantità altri Carichi",
                             "Quantità Scarichi",
                             "Quantità altri Scarichi"};
    // Signs matched by index to the columns above: opening 10, loads 5 and unloads 3 give 10 + 5 -
    // 3 = 12.
    const double segni[] = {1, 1, 1, -1, -1};
    QMap<QString, double> perArticolo, perLotto;
    for (int i = 0; i < 8; ++i) {
        const QByteArray codice = QByteArray("R") + QByteArray::number(i);
        articolo(codice.constData(), {});
        bool righe = false;
        for (const char *deposito : {"000001", "000002"})
            for (const char *lotto : {"", "L1", "L2"}) {
                if (g.bounded(3) == 0)
                    continue;
                QList<std::pair<QString, QVariant>> v{{"Lotto", lotto}};
                double esistenza = 0;
                for (int c = 0; c < 5; ++c) {
                    if (g.bounded(5) == 0)
                        continue; // Null counts as nothing
                    const double q = g.bounded(10000) / 100.0;
                    v.append({QString::fromUtf8(colonne[c]), q});
                    esistenza += segni[c] * q;
                }
                v.prepend({"Codice Articolo", QString::fromLatin1(codice)});
                v.prepend({"Deposito", deposito});
                ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Contabile Articoli"), v));
                righe = true;
                // Only the printed deposit enters the expected maps. An item with rows only in
                // 000002 gets no key, so the key comparison below also proves that it is not
                // printed.
                if (QByteArray(deposito) == "000001") {
                    perArticolo[QString::fromLatin1(codice)] += esistenza;
                    perLotto[QString::fromLatin1(codice) + QLatin1Char('/') + QString::fromUtf8(lotto)] += esistenza;
                }
            }
        // No row in any deposit: the run adds a zero row in its deposit.
        if (!righe) {
            perArticolo[QString::fromLatin1(codice)] = 0;
            perLotto[QString::fromLatin1(codice) + QLatin1Char('/')] = 0;
        }
    }
    for (const bool lotti : {false, true}) {
        SelezioneAnalisiMagazzino s;
        // The range takes in R0 to R7 and leaves out the fixture's items A to E.
        s.daArticolo = QStringLiteral("R");
        s.aArticolo = QStringLiteral("RZ");
        s.perLotti = lotti;
        ASSERT_TRUE(genera(QStringLiteral("P1"), s));
        StampaAnalisiMagazzino p;
        p.tipo = lotti ? StampaAnalisiMagazzino::GiacenzeLotti : StampaAnalisiMagazzino::Giacenze;
        const IstruzioneReport r = AnalisiMagazzino::istruzione(db, QStringLiteral("P1"), p);
        QMap<QString, double> stampate;
        for (const QString &l : righeLette(db, r.sql, r.valori, {"Codice Articolo", "Lotto", "Esistenza"})) {
            // The fields come joined by slashes and split keeps empty parts, so a row without a
            // lot, such as "R0//12.5", still has the stock at index 2 and gives the lot key "R0/".
            const QStringList c = l.split(QLatin1Char('/'));
            stampate[lotti ? c.at(0) + QLatin1Char('/') + c.at(1) : c.at(0)] = c.at(2).toDouble();
        }
        const QMap<QString, double> &attese = lotti ? perLotto : perArticolo;
        // Keys are compared first because value() returns 0 for a missing key, which would hide an
        // unprinted item whose stock is 0.
        ASSERT_EQ(stampate.keys(), attese.keys()) << lotti;
        for (auto it = attese.cbegin(); it != attese.cend(); ++it)
            EXPECT_NEAR(stampate.value(it.key()), it.value(), 1e-6) << it.key().toStdString();
    }
}

TEST_P(AnalisiMagazzinoTest, ScorteOrdinatoEImpegnato)
{
    const auto impegnatoOdp = [&] {
        return righeLette(db,
                          QStringLiteral("SELECT \"Codice Articolo\", \"Impegnato ODP\" FROM \"Elaborazione analisi "
                                         "magazzino\" WHERE \"ClientName\" = 'P1' ORDER BY \"Codice Articolo\""),
                          {},
                          {QStringLiteral("Codice Articolo"), QStringLiteral("Impegnato ODP")});
    };
    // Without a deposit: the released orders of both own-goods deposits, 2 + 9; the other firm's
    // deposit and the order not released count nothing. A statement failing says so and leaves
    // the rows as they were.
    SelezioneAnalisiMagazzino tutti;
    AnalisiMagazzino a(db);
    ASSERT_TRUE(a.GeneraDatiAnalisiMagazzino(QStringLiteral("P1"), tutti));
    OgniIstruzioneGuasta(
        db,
        {AnalisiMagazzino::Tabella},
        [&] { return a.CalcolaImpegnatoODP(QStringLiteral("P1"), QString()); },
        "commitment");
    // Without a deposit B has no row at all: the zero row is added only when a deposit is chosen.
    // The 11 also shows that repeated calls replace the commitment instead of adding to it.
    EXPECT_EQ(impegnatoOdp(), (QStringList{"A/11", "C/0", "E/0"}));
    // In deposit 000001 only its own released order.
    ASSERT_TRUE(genera());
    EXPECT_EQ(impegnatoOdp(), (QStringList{"A/2", "B/0", "E/0"}));
    // Minimum 10, on hand 12, committed 3 and 2 for production: availability 7, under the
    // minimum; on the stock on hand it is not.
    StampaAnalisiMagazzino p;
    p.tipo = StampaAnalisiMagazzino::SottoSopraScorta;
    p.disponibilita = true;
    // B with 0 and E with -5 available are not listed, since they have no minimum set.
    EXPECT_EQ(codici(p), QStringList{"A"});
    const IstruzioneReport r = AnalisiMagazzino::istruzione(db, QStringLiteral("P1"), p);
    // The printed commitment joins both sources, 3 from the stock totals and 2 from production.
    EXPECT_EQ(righeLette(db, r.sql, r.valori, {QStringLiteral("Disponibilità"), QStringLiteral("Impegnato")}),
              QStringList{"7/5"});
    p.disponibilita = false;
    EXPECT_TRUE(codici(p).isEmpty());
    // Over the maximum 11 with 12 on hand; items with no maximum never.
    p.sopra = true;
    EXPECT_EQ(codici(p), QStringList{"A"});
    EXPECT_EQ(AnalisiMagazzino::titolo(p), QStringLiteral("STAMPA ARTICOLI CON ESISTENZA SOPRA SCORTA"));

    StampaAnalisiMagazzino o;
    o.tipo = StampaAnalisiMagazzino::OrdinatoImpegnato;
    // E is listed for its 5 committed with no stock; B has nothing ordered or committed and comes
    // in only with conZeri.
    EXPECT_EQ(codici(o), (QStringList{"A", "E"}));
    o.conZeri = true;
    EXPECT_EQ(codici(o), (QStringList{"A", "B", "E"}));
}

TEST_P(AnalisiMagazzinoTest, InvendutoPerDataEPerMesi)
{
    // Last sale date and allowed months without sales for each item. An item is listed when the
    // calendar months passed exceed the limit: A has 12 - 5 = 7 over 6, B has 12 - 6 = 6, which is
    // not over.
    struct Caso
    {
        const char *codice;
        QDate venduto;
        double maxMesi;
    } casi[] = {
        {"A", QDate(2024, 5, 31), 6}, // 7 calendar months before 15/12/2024
        {"B", QDate(2024, 6, 1), 6},  // 6
        {"E", QDate(), 6},            // never sold
        {"D", QDate(2023, 1, 1), 0},  // obsolete anyway
    };
    // The fill comes first because the sale dates are written onto the rows it creates.
    ASSERT_TRUE(genera());
    for (const Caso &c : casi) {
        ASSERT_TRUE(
            db.esegui(QStringLiteral("UPDATE \"Elaborazione analisi magazzino\" SET \"Data Ultima Vendita\" = ? "
                                     "WHERE \"Codice Articolo\" = ?"),
                      {c.venduto.isValid() ? QVariant(QDateTime(c.venduto, QTime(0, 0))) : QVariant(),
                       QString::fromUtf8(c.codice)}));
        ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Max Mesi Invenduto\" = ? WHERE "
                                             "\"Codice Articolo\" = ?"),
                              {c.maxMesi, QString::fromUtf8(c.codice)}));
    }
    StampaAnalisiMagazzino p;
    p.tipo = StampaAnalisiMagazzino::Invenduto;
    // The day is fixed so that the result does not depend on the clock.
    p.oggi = QDate(2024, 12, 15);
    EXPECT_EQ(codici(p), QStringList{"A"});
    const IstruzioneReport r = AnalisiMagazzino::istruzione(db, QStringLiteral("P1"), p);
    // Month numbers are subtracted, not full months: from 31 May to 15 December only six have
    // fully passed, yet 7 is printed.
    EXPECT_EQ(righeLette(db, r.sql, r.valori, {QStringLiteral("MesiTrascorsi")}), QStringList{"7"});
    p.oggi = QDate(2025, 1, 1); // a new month: B now 7 months
    EXPECT_EQ(codici(p), (QStringList{"A", "B"}));
    p.dallaData = true;
    p.data = QDate(2024, 6, 1);
    // B was sold on the starting day itself, so it does not count as unsold since then, though its
    // 7 months are over the limit.
    EXPECT_EQ(codici(p), QStringList{"A"});
    EXPECT_EQ(AnalisiMagazzino::titolo(p), QStringLiteral("STAMPA INVENDUTO DAL 01/06/24"));
}

// TEST_P bodies run only once the suite is instantiated with its parameters, here the database
// engines.
CORVELLA_SU_ENTRAMBI_I_MOTORI(AnalisiMagazzinoTest);

} // namespace
