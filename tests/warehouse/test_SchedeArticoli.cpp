/*
 * Checks the stock cards and lot cards that SchedeArticoli writes for a workstation, against
 * figures worked out by hand and against the stock recomputed at a date. A fixture lays down a
 * ledger of six movements, and its helpers read back the card lines and the marks. A definitive
 * fill also hands back a list of the movements printed; that list then goes to the marking, which
 * sets the last print date, and the unlock takes marks and date back. The two-workstation test
 * starts one of the plain tests as two child programs, which meet at barriers and report in lines
 * on standard output. The parent parses those lines, so their wording and the fixture's counts
 * must change together with its checks.
 */
#include "core/Impostazioni.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/LetturaParallela.h"
#include "core/db/Query.h"
#include "printing/LayoutReport.h"
#include "rules/EsistenzaMagazzino.h"
#include "rules/RicalcoloProgressivi.h"
#include "support/DbTest.h"
#include "support/Righe.h"
#include "GuastiElaborazioni.h"
#include "warehouse/SchedeArticoli.h"

#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "support/AvvisiScriptati.h"
#include "support/DuePostazioni.h"
#include "warehouse/AnalisiMagazzino.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QRandomGenerator>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// Runs the SQL and bound values a report would be printed from and counts the rows. A failed query
// gives -1, so it can't be taken for an empty print; the parent's pattern accepts the minus sign
// for that reason.
int righeDellaStampa(DatabaseAzienda &db, const IstruzioneReport &r)
{
    Query q(db);
    if (!q.esegui(r.sql, r.valori))
        return -1;
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

} // namespace

// The renderer draws a text whatever its box: a shown field or label of no width prints over
// its neighbours (the cards' hidden quantity once printed over every registration date).
TEST(LayoutMagazzino, OgniTestoVisibileHaLaSuaLarghezza)
{
    int layout = 0;
    // Walks the layouts compiled into the program as Qt resources, so a newly added layout is
    // checked without being named here.
    for (QDirIterator it(QStringLiteral(":/report")); it.hasNext();) {
        const QString file = it.next();
        LayoutReport l;
        ASSERT_TRUE(l.carica(file)) << qPrintable(file);
        ++layout;
        for (const SezioneReport &s : l.sezioni)
            for (const ControlloReport &c : s.controlli)
                if (c.visibile
                    && (c.tipo == ControlloReport::Tipo::Campo || c.tipo == ControlloReport::Tipo::Etichetta)) {
                    EXPECT_GT(c.larghezza, 0) << qPrintable(file) << ": " << qPrintable(c.nome);
                }
    }
    // With no layout found the loop would check nothing and still pass.
    EXPECT_GT(layout, 0);
}

// One workstation of the two-process test (runs only when the parent starts it): the stock
// analysis of its own deposit and its test cards, five times, then a definitive run tried by
// both at once.
TEST(ProgrammaSchedeEAnalisi, Postazione)
{
    // Empty in an ordinary run of the suite, where there is no parent to meet at the barriers.
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the two-process test";
    AvvisiScriptati avvisi;
    const QString io = figlio->postazione;
    Sessione::corrente().IdPostazione = io;
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    ASSERT_TRUE(RegistraPostazione(db));
    SchedeArticoli schede(db);
    AnalisiMagazzino analisi(db);
    SelezioneAnalisiMagazzino sa;
    // Each process analyses a different deposit, so the two runs write at the same time for
    // different stock. The cards below are asked with no selection, so both processes should get
    // the same seven lines.
    sa.deposito = io == QLatin1String("PC01") ? QStringLiteral("000001") : QStringLiteral("000002");
    // Both programs are connected and registered before either goes on, so that the five rounds
    // overlap.
    AttendiAltraPostazione(*figlio);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(analisi.GeneraDatiAnalisiMagazzino(io, sa)) << db.ultimoErrore().descrizione.toStdString();
        ASSERT_TRUE(schede.MakeSchede(io, {})) << db.ultimoErrore().descrizione.toStdString();
        // The parent reads this line with a pattern: first the card rows, then the analysis rows.
        // Both counts come from the print sources, so they show what this workstation would print,
        // not what the tables hold.
        printf("RIGHE %d %d\n",
               righeDellaStampa(db, SchedeArticoli::sorgenteStampa(io)),
               righeDellaStampa(db, AnalisiMagazzino::istruzione(db, io, {})));
    }
    // A second meeting point, since the rounds may end at different times: the two requests for
    // the definitive run have to fall close together.
    AttendiAltraPostazione(*figlio, QStringLiteral("definitiva"));
    const bool presa = schede.prendiDefinitiva(io);
    // The holder keeps its hold until the other has asked.
    AttendiAltraPostazione(*figlio, QStringLiteral("chiesta"));
    if (presa) {
        SelezioneSchede d;
        // The from-date stays unset, so the run takes in the ledger from its first movement up to
        // the end of 2024.
        d.a = QDate(2024, 12, 31);
        d.definitiva = true;
        QList<RigaStampata> stampati;
        ASSERT_TRUE(schede.MakeSchede(io, d, &stampati));
        // Marking comes before the hold is let go. In the opposite order the other workstation
        // could fill its cards while these movements are still unmarked, and print them a second
        // time.
        ASSERT_TRUE(schede.Aggiorna_Stampato_Schede(stampati, d.a));
        schede.lasciaDefinitiva(io);
        // Reports the numbers of the movements marked, one to a line; the parent joins the lists
        // of both programs and looks for gaps and repeats.
        for (const auto &r : stampati)
            printf("SEGNATO %d\n", int(r.first));
    }
    printf(presa ? "PRESA\n" : "RIFIUTATA\n");
    fflush(stdout);
    RilasciaPostazione();
}

namespace {

// Item I1 in the own deposit 000001: +2 (24 in boxes of 12) in January, -1 in February, a
// reversed load of 5 and a load of 10 in March; +7 in the third party's deposit 000002; item
// I2 moved only in January.
class SchedeArticoliTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The expected lines and counts below are exact, so nothing already in these tables may
        // remain.
        for (const char *t : {"Causali di Magazzino", "Movimenti Magazzino", "Depositi", "Anagrafica Articoli"})
            ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
        // The ownership value separates the company's own deposit (1) from the third party's (0).
        // Cards take the first kind unless goods of third parties are asked for.
        ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Depositi"), {{"Deposito", "000001"}, {"Proprietà merce", 1}}));
        ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Depositi"), {{"Deposito", "000002"}, {"Proprietà merce", 0}}));
        // The plus sign sits in the loads column for CAR and in the unloads column for SCA; that
        // column, not the code, tells which way a movement goes.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Causali di Magazzino"),
                                  {{"Codice Causale", "CAR"},
                                   {"Descrizione Causale", "Carico d'esempio"},
                                   {"Qta Carichi", "+"}}));
        ASSERT_TRUE(
            inserisciRiga(db,
                          QStringLiteral("Causali di Magazzino"),
                          {{"Codice Causale", "SCA"}, {"Descrizione Causale", "Scarico"}, {"Qta Scarichi", "+"}}));
        for (const char *a : {"I1", "I2"})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Anagrafica Articoli"),
                                      {{"Codice Articolo", a}, {"Unità di Misura", "PZ"}}));
        // A company row that is already there is kept; a second one is not added.
        if (contaRighe(db, QStringLiteral("Tabella Azienda")) == 0) {
            ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Tabella Azienda"), {{"Ragione Sociale", "Prova"}}));
        }
        // The first number is also the document number and the amount, so a card line shows which
        // movement it came from. 24 with a multiplier of 12 counts as 2 on the cards.
        riga(1, "2024-01-10", "000001", "I1", "CAR", 24, 12, 0);
        riga(2, "2024-02-05", "000001", "I1", "SCA", 1, 1, 0);
        riga(3, "2024-03-10", "000001", "I1", "CAR", 5, 1, 1);
        riga(4, "2024-03-20", "000001", "I1", "CAR", 10, 1, 0);
        riga(5, "2024-03-15", "000002", "I1", "CAR", 7, 1, 0);
        riga(6, "2024-01-20", "000001", "I2", "CAR", 3, 1, 0);
    }

    // Adds one ledger row. The quantity q is in the movement's own unit and m is how many of those
    // make one of the item's first unit, so the cards show q / m. The assertion inside returns
    // only from this helper: after a failed insert the calling test is marked failed but runs on.
    void riga(int n,
              const char *data,
              const char *deposito,
              const char *articolo,
              const char *causale,
              double q,
              double m,
              int storno)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Movimenti Magazzino"),
                                  {{"Numero Movimento", n},
                                   {"Numero Riga", 0},
                                   {"Numero", n},
                                   {"Tipo documento", "M"},
                                   {"Data Registrazione",
                                    QDateTime(QDate::fromString(QString::fromUtf8(data), Qt::ISODate), QTime(0, 0))},
                                   {"Deposito", deposito},
                                   {"Codice Articolo", articolo},
                                   {"Causale Magazzino", causale},
                                   {"Quantità", q},
                                   {"moltiplicatore", m},
                                   {"Flag Storno", storno},
                                   {"IMPORTO", QVariant::fromValue(Valuta::daIntero(n))}}));
    }

    // Deposit/item/reason/loaded/unloaded/balance of the workstation's lines in order.
    QStringList linee(const QString &postazione = QStringLiteral("P1"))
    {
        // Reads the lines in the order they were numbered, which is the order of the print, and
        // gives each as one text with its columns joined by slashes. The workstation filter
        // matters because several workstations share the table.
        return righeLette(db,
                          QStringLiteral(
                              "SELECT * FROM \"Elaborazione schede articoli\" WHERE \"ClientName\" = ? ORDER BY "
                              "\"Progressivo\""),
                          {postazione},
                          {QStringLiteral("Deposito"),
                           QStringLiteral("Codice Articolo"),
                           QStringLiteral("Descrizione Causale"),
                           QStringLiteral("Carichi"),
                           QStringLiteral("Scarichi"),
                           QStringLiteral("SaldoQuantità")});
    }

    // A null date leaves that end of the period open. The remaining choices, such as the deposits
    // and the goods of third parties, keep their defaults.
    SelezioneSchede periodo(const QDate &da, const QDate &a, bool definitiva = false)
    {
        SelezioneSchede s;
        s.da = da;
        s.a = a;
        s.definitiva = definitiva;
        return s;
    }

    // Gives the numbers of the movements marked 'S', in ascending order and joined by commas, or
    // an empty text if there are none. Rows flagged 'N' are not listed.
    QString segnati()
    {
        return righeLette(db,
                          QStringLiteral(
                              "SELECT \"Numero Movimento\" FROM \"Movimenti Magazzino\" WHERE \"Flag Schede\" = "
                              "'S' ORDER BY 1"),
                          {},
                          {QStringLiteral("Numero Movimento")})
            .join(QLatin1Char(','));
    }
};

// Follows one card through a test run: the balance brought forward, the columns copied from the
// movements, the agreement with the recompute, third parties' goods, and a second workstation's
// lines beside the first's.
TEST_P(SchedeArticoliTest, ProvaConSaldoPrecedenteEMerceDiTerzi)
{
    SchedeArticoli s(db);
    // The balance runs 2 - 1 = 1 brought forward, then 1 - 5 = -4 and -4 + 10 = 6; it may go below
    // zero. I2 has no card here, as it did not move in March.
    ASSERT_TRUE(s.MakeSchede(QStringLiteral("P1"), periodo(QDate(2024, 3, 1), QDate(2024, 3, 31))));
    // 2 loaded and 1 unloaded before March; the reversed load unloads 5.
    EXPECT_EQ(linee(),
              (QStringList{"000001/I1/Saldo precedente/2/1/1",
                           "000001/I1/Carico d'esempio/0/5/-4",
                           "000001/I1/Carico d'esempio/10/0/6"}));
    // Each line carries its movement's unit, quantity in the first unit, value and number; the
    // brought-forward line none of them (-1 here) but the unit. January: 24 in boxes of 12 are 2.
    const auto valori = [&](const QString &postazione) {
        // COALESCE turns a null into -1, so that an empty quantity or value can be told from a
        // real zero.
        return righeLette(db,
                          QStringLiteral(
                              "SELECT \"Codice Articolo\", \"Unità di Misura\", COALESCE(\"Quantità\", -1) AS q, "
                              "COALESCE(\"Valore\", -1) AS v, \"Numero\" FROM \"Elaborazione schede "
                              "articoli\" WHERE \"ClientName\" = ? ORDER BY \"Progressivo\""),
                          {postazione},
                          {QStringLiteral("Codice Articolo"),
                           QStringLiteral("Unità di Misura"),
                           QStringLiteral("q"),
                           QStringLiteral("v"),
                           QStringLiteral("Numero")});
    };
    // The reversed load keeps its quantity of 5 without a sign; the reversal shows only in the
    // loaded and unloaded columns read by linee().
    EXPECT_EQ(valori(QStringLiteral("P1")), (QStringList{"I1/PZ/-1/-1/0", "I1/PZ/5/3/3", "I1/PZ/10/4/4"}));
    // With nothing before January the brought-forward line is still written, one for each item
    // that moved.
    ASSERT_TRUE(s.MakeSchede(QStringLiteral("P3"), periodo(QDate(2024, 1, 1), QDate(2024, 1, 31))));
    EXPECT_EQ(valori(QStringLiteral("P3")),
              (QStringList{"I1/PZ/-1/-1/0", "I1/PZ/2/1/1", "I2/PZ/-1/-1/0", "I2/PZ/3/6/6"}));
    // The last balance is the stock at the to-date by the recompute at a date.
    FiltroSelezioneArticoli f;
    // Limits the recompute to the one deposit. With 000002 included the stock of I1 would be 13
    // instead of 6.
    f.depositoDa = f.depositoA = QStringLiteral("000001");
    // The selection and the recompute both work under P9, a workstation with no cards in this
    // test, and up to the same date as the cards.
    ASSERT_TRUE(CaricaSelezioneArticoli(db, QStringLiteral("P9"), f, QDate(2024, 3, 31)));
    ASSERT_TRUE(RicalcolaProgressiviAData(db, QStringLiteral("P9"), QDate(2024, 3, 31), f.depositoDa, f.depositoA));
    Query q(db);
    // The expression is built for the alias b, so the query has to give the table that same alias.
    ASSERT_TRUE(
        q.esegui(QStringLiteral("SELECT SUM(%1) FROM \"Contabile Articoli Bak\" b WHERE b.\"ClientName\" = 'P9' "
                                "AND b.\"Codice Articolo\" = 'I1'")
                     .arg(EspressioneEsistenza(QStringLiteral("b"))),
                 {})
        && q.next());
    EXPECT_DOUBLE_EQ(q.valore(0).toDouble(), 6);

    SelezioneSchede terzi = periodo(QDate(2024, 3, 1), QDate(2024, 3, 31));
    terzi.merceTerzi = true;
    terzi.daDeposito = QStringLiteral("000002");
    // Filling again for P1 replaces its three earlier lines, which is why exactly two are read
    // back.
    ASSERT_TRUE(s.MakeSchede(QStringLiteral("P1"), terzi));
    EXPECT_EQ(linee(), (QStringList{"000002/I1/Saldo precedente/0/0/0", "000002/I1/Carico d'esempio/7/0/7"}));
    // No dates: every movement, a zero brought-forward line; I2 only before March has a card.
    ASSERT_TRUE(s.MakeSchede(QStringLiteral("P2"), {}));
    // Five movements in the own deposit plus a brought-forward line for each of the two items;
    // movement 5 lies in the third party's deposit and is left out.
    EXPECT_EQ(linee(QStringLiteral("P2")).size(), 5 + 2);
    EXPECT_EQ(linee().size(), 2) << "the other workstation's lines stay";
    EXPECT_TRUE(segnati().isEmpty()) << "a test run marks nothing";
}

// Takes two periods through fill, marking and unlock, and checks that between them no movement is
// lost or printed twice.
TEST_P(SchedeArticoliTest, DefinitivePeriodiConsecutiviESblocco)
{
    using P = std::pair<QDate, QDate>;
    // The proposal starts the day after the last print and ends with the month that follows the
    // month of that print. A print to 15 March therefore gives 30 April, not 31 March; one to 31
    // January ends on 29 February, 2024 being a leap year.
    EXPECT_EQ(SchedeArticoli::Proponi_DaData_AData(QDate(2024, 3, 15)), (P{QDate(2024, 3, 16), QDate(2024, 4, 30)}));
    EXPECT_EQ(SchedeArticoli::Proponi_DaData_AData(QDate(2024, 1, 31)), (P{QDate(2024, 2, 1), QDate(2024, 2, 29)}));

    SchedeArticoli s(db);
    QList<RigaStampata> primi, secondi;
    // The open start takes in the ledger's first movements. The list receives 1, 2 and 6, the own
    // deposit's movements up to the end of February.
    ASSERT_TRUE(s.MakeSchede(QStringLiteral("P1"), periodo({}, QDate(2024, 2, 29), true), &primi));
    EXPECT_TRUE(segnati().isEmpty()) << "nothing marked before the print is delivered";
    ASSERT_TRUE(s.Aggiorna_Stampato_Schede(primi, QDate(2024, 2, 29)));
    EXPECT_EQ(segnati(), QStringLiteral("1,2,6"));
    EXPECT_EQ(s.dataUltimaStampa(), QDate(2024, 2, 29));
    // The last print of 29 February leads to the period from 1 to 31 March.
    const auto [da, a] = SchedeArticoli::Proponi_DaData_AData(s.dataUltimaStampa());
    ASSERT_TRUE(s.MakeSchede(QStringLiteral("P1"), periodo(da, a, true), &secondi));
    // The marked movements still bring their balance forward.
    EXPECT_EQ(linee(),
              (QStringList{"000001/I1/Saldo precedente/2/1/1",
                           "000001/I1/Carico d'esempio/0/5/-4",
                           "000001/I1/Carico d'esempio/10/0/6"}));
    // A movement marked by another run meanwhile: nothing of this run is marked.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Flag Schede\" = 'S' WHERE \"Numero "
                                         "Movimento\" = 4"),
                          {}));
    // The list holds movements 3 and 4. Since 4 is already marked, 3 must stay unmarked as well
    // and the last print date must not move.
    EXPECT_FALSE(s.Aggiorna_Stampato_Schede(secondi, a));
    EXPECT_EQ(segnati(), QStringLiteral("1,2,4,6"));
    EXPECT_EQ(s.dataUltimaStampa(), QDate(2024, 2, 29));
    // Takes the foreign mark away again, so that the same list can be marked without filling the
    // cards anew.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Flag Schede\" = '' WHERE \"Numero "
                                         "Movimento\" = 4"),
                          {}));
    ASSERT_TRUE(s.Aggiorna_Stampato_Schede(secondi, a));
    // Consecutive periods: every movement of the own deposit on exactly one card.
    QSet<qint32> tutti;
    // The two lists are joined first, so a movement repeated inside one run is caught as well as
    // one repeated across both.
    for (const auto &r : primi + secondi) {
        EXPECT_FALSE(tutti.contains(r.first)) << r.first;
        tutti.insert(r.first);
    }
    // Movement 5 is missing because it belongs to the third party's deposit.
    EXPECT_EQ(tutti, (QSet<qint32>{1, 2, 3, 4, 6}));
    // The same period again prints nothing new.
    QList<RigaStampata> ancora;
    // A definitive run leaves out movements already marked. With none left there is no card at
    // all, not even a brought-forward line, and P1's earlier lines are gone.
    ASSERT_TRUE(s.MakeSchede(QStringLiteral("P1"), periodo(da, a, true), &ancora));
    EXPECT_TRUE(ancora.isEmpty());
    EXPECT_TRUE(linee().isEmpty());

    // The unlock from 01/03 clears the March marks; the last print is the last day of February.
    ASSERT_TRUE(s.Sblocca(QDate(2024, 3, 1)));
    // The marks go by the movement's date: 3 and 4 fall on or after 1 March and lose theirs, and
    // the earlier ones stay. The last print date goes back to the day before the unlock date.
    EXPECT_EQ(segnati(), QStringLiteral("1,2,6"));
    EXPECT_EQ(s.dataUltimaStampa(), QDate(2024, 2, 29));

    // "N" rows never bring a balance forward.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Flag Schede\" = 'N' WHERE \"Numero "
                                         "Movimento\" = 2"),
                          {}));
    // With the February unload flagged 'N' the line becomes 2/0/2, where it was 2/1/1 before.
    // Reading it with value(0) gives an empty text, and so a plain failure, if there are no lines.
    ASSERT_TRUE(s.MakeSchede(QStringLiteral("P1"), periodo(QDate(2024, 3, 1), QDate(2024, 3, 31))));
    EXPECT_EQ(linee().value(0), QStringLiteral("000001/I1/Saldo precedente/2/0/2"));
}

// A definitive run of more rows than one marking statement takes: all marked in a few
// statements; a row another run marked meanwhile (in the last block) or a row named twice
// leaves every row unmarked and names its movement.
TEST_P(SchedeArticoliTest, MarcaturaDefinitivaPerBlocchi)
{
    // A single transaction spares a commit for each of the 450 inserts. They take numbers 7 to
    // 456, after the six of the fixture.
    ASSERT_TRUE(db.iniziaTransazione());
    for (int n = 7; n < 7 + 450; ++n)
        riga(n, "2024-04-10", "000001", "I2", "CAR", 1, 1, 0);
    ASSERT_TRUE(db.confermaTransazione());
    SchedeArticoli s(db);
    QList<RigaStampata> stampati;
    ASSERT_TRUE(s.MakeSchede(QStringLiteral("P1"), periodo(QDate(2024, 4, 1), QDate(2024, 4, 30), true), &stampati));
    // The list holds movements only; the brought-forward line of the card is not in it.
    ASSERT_EQ(stampati.size(), 450);
    AvvisiScriptati avvisi;
    const qint32 doppio = stampati.at(3).first;
    // Each case gives the statement run first, the list handed to the marking, the movement the
    // warning has to name, and the marks that must be left. In the first case the mark on 450
    // belongs to the other run and stays; in the second the statement changes nothing and the list
    // has 451 entries, one of them repeated.
    const struct
    {
        const char *prima; // what another run did meanwhile
        QList<RigaStampata> righe;
        qint32 nominato;
        const char *segnati;
    } casi[] = {
        {"UPDATE \"Movimenti Magazzino\" SET \"Flag Schede\" = 'S' WHERE \"Numero Movimento\" = 450",
         stampati,
         450,
         "450"},
        {"SELECT 1", stampati + QList<RigaStampata>{stampati.at(3)}, doppio, ""},
    };
    for (const auto &c : casi) {
        ASSERT_TRUE(db.esegui(QString::fromUtf8(c.prima), {}));
        // Cleared for each case, so that the count of one warning below concerns this case alone.
        avvisi.azzera();
        EXPECT_FALSE(s.Aggiorna_Stampato_Schede(c.righe, QDate(2024, 4, 30)));
        ASSERT_EQ(avvisi.testi().size(), 1);
        // The space after the number makes the match cover the whole number: 45 would not pass for
        // 450.
        EXPECT_TRUE(avvisi.testi().first().startsWith(QStringLiteral("Il movimento %1 ").arg(c.nominato)))
            << avvisi.testi().first().toStdString();
        EXPECT_EQ(segnati(), QString::fromUtf8(c.segnati));
        EXPECT_NE(s.dataUltimaStampa(), QDate(2024, 4, 30));
        // Clears the marks left by the case, so that the next one and the full marking below start
        // from an unmarked ledger.
        ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Flag Schede\" = ''"), {}));
    }
    // The counter runs on for the whole program, so only the difference counts. Marking row by row
    // would take at least 450 statements; six is the limit for the whole step.
    const quint64 prima = IstruzioniEseguite();
    ASSERT_TRUE(s.Aggiorna_Stampato_Schede(stampati, QDate(2024, 4, 30)));
    EXPECT_LE(IstruzioniEseguite() - prima, 6u);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino"), QStringLiteral("\"Flag Schede\" = 'S'")), 450);
}

// Covers the hold on the definitive run: who may take it, who may let it go, and when the hold of
// a program that has ended stops counting.
TEST_P(SchedeArticoliTest, UnaDefinitivaAllaVolta)
{
    // P1's program is running: it signals its presence.
    const auto segnale = [&](const QDateTime &quando) {
        // Leaves P1 as the one connected workstation, with its last signal at the given time.
        // Calling it again with an earlier time ages the signal without any waiting.
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Postazioni Connesse\""), {}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Postazioni Connesse"),
                                  {{"Id Sessione", "s1"},
                                   {"Nome Computer", "pc1"},
                                   {"IdPostazione", "P1"},
                                   {"Inizio", quando},
                                   {"Ultimo Segnale", quando}}));
    };
    segnale(QDateTime::currentDateTimeUtc());
    SchedeArticoli s(db);
    ASSERT_TRUE(s.prendiDefinitiva(QStringLiteral("P1")));
    EXPECT_FALSE(s.prendiDefinitiva(QStringLiteral("P2")));
    // The refusal has to name the workstation that holds the run.
    EXPECT_TRUE(avvisi.testi().join(QLatin1Char('/')).contains(QStringLiteral("P1")));
    // P2 does not hold the run, so its release must have no effect and P1 keeps it.
    s.lasciaDefinitiva(QStringLiteral("P2"));
    EXPECT_FALSE(s.prendiDefinitiva(QStringLiteral("P2"))) << "only its holder lets it go";
    s.lasciaDefinitiva(QStringLiteral("P1"));
    EXPECT_TRUE(s.prendiDefinitiva(QStringLiteral("P2")));
    s.lasciaDefinitiva(QStringLiteral("P2"));

    // P1's program ends without letting go: its hold stands while P1 signals, then lapses;
    // P1 itself runs again at any time.
    ASSERT_TRUE(s.prendiDefinitiva(QStringLiteral("P1")));
    // Taking a hold one already has succeeds, so a program started again is not shut out by what
    // its last run left behind.
    EXPECT_TRUE(s.prendiDefinitiva(QStringLiteral("P1")));
    // A signal one minute old still counts as present and one ten minutes old does not. The limit
    // lies somewhere between the two, and the test does not fix it more closely.
    segnale(QDateTime::currentDateTimeUtc().addSecs(-60));
    EXPECT_FALSE(s.prendiDefinitiva(QStringLiteral("P2")));
    segnale(QDateTime::currentDateTimeUtc().addSecs(-600));
    EXPECT_TRUE(s.prendiDefinitiva(QStringLiteral("P2")));
    // The hold is a stored reference whose value is the holder's name, so taking over a lapsed
    // hold overwrites P1 with P2.
    EXPECT_EQ(LeggiRiferimento(db, SchedeArticoli::NomeBlocco), QStringLiteral("P2"));
    s.lasciaDefinitiva(QStringLiteral("P2"));
}

// Any statement of a fill, a definitive marking, an unlock or a lot-card fill failing: that
// step answers false and changes nothing; the next try goes through.
TEST_P(SchedeArticoliTest, GuastoInOgniIstruzioneNonCambiaNulla)
{
    const QStringList tabelle = {SchedeArticoli::Tabella,
                                 QStringLiteral("Movimenti Magazzino"),
                                 QStringLiteral("Tabella Azienda"),
                                 QStringLiteral("Elaborazioni selezione articoli")};
    SchedeArticoli s(db);
    // With lines already there for P1, a failed fill has something to lose, and a half-done
    // replacement would show.
    ASSERT_TRUE(s.MakeSchede(QStringLiteral("P1"), periodo({}, QDate(2024, 1, 31)))); // an earlier run's lines
    QList<RigaStampata> stampati;
    OgniIstruzioneGuasta(
        db,
        tabelle,
        [&] { return s.MakeSchede(QStringLiteral("P1"), periodo({}, QDate(2024, 2, 29), true), &stampati); },
        "fill");
    // Movements 1, 2 and 6. The same list is passed on every try, so the size of 3 also shows that
    // no try left extra entries in it.
    EXPECT_EQ(stampati.size(), 3);
    OgniIstruzioneGuasta(
        db, tabelle, [&] { return s.Aggiorna_Stampato_Schede(stampati, QDate(2024, 2, 29)); }, "marking");
    EXPECT_EQ(segnati(), QStringLiteral("1,2,6"));
    EXPECT_EQ(s.dataUltimaStampa(), QDate(2024, 2, 29));
    OgniIstruzioneGuasta(
        db, tabelle, [&] { return s.Sblocca(QDate(2024, 2, 1)); }, "unlock");
    // Movement 2 is of 5 February and loses its mark; 1 and 6 are of January and keep theirs.
    EXPECT_EQ(segnati(), QStringLiteral("1,6"));
    EXPECT_EQ(s.dataUltimaStampa(), QDate(2024, 1, 31));
    // None of the movements has a lot here, so the flag's value is not looked at; what counts is
    // how the step behaves when a statement fails.
    bool vuoto = true;
    OgniIstruzioneGuasta(
        db, tabelle, [&] { return s.MakeSchedeLotti(QStringLiteral("P1"), {}, vuoto); }, "lot cards");
}

// Lot cards: by lot and deposit, the kind of movement chosen, lotless rows on request, never
// the descriptive item.
TEST_P(SchedeArticoliTest, SchedeLotti)
{
    // The pairs of movement and lot. Movement 4 gets an empty text as its lot, and that counts as
    // a row without a lot.
    const struct
    {
        int movimento;
        const char *lotto;
    } lotti[] = {{1, "L1"}, {2, "L1"}, {3, "L2"}, {4, ""}, {5, "L1"}, {6, "L1"}};
    for (const auto &l : lotti)
        ASSERT_TRUE(
            db.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Lotto\" = ? WHERE \"Numero Movimento\" = ?"),
                      {QString::fromUtf8(l.lotto), l.movimento}));
    // Movement 7 is given lot L1 too, so that its item code, and not a missing lot, is what keeps
    // it off the cards.
    riga(7, "2024-01-11", "000001", "-D", "CAR", 1, 1, 0);
    ASSERT_TRUE(
        db.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Lotto\" = 'L1' WHERE \"Numero Movimento\" = 7"),
                  {}));
    SchedeArticoli s(db);
    // Fills the lot cards for P1 and reads them back. The flag starts as false, so an empty result
    // passes only if the fill really sets it. The checks are EXPECT because an ASSERT can't be
    // used in a function that returns a value.
    const auto leggi = [&](SelezioneSchedeLotti sel) {
        bool vuoto = false;
        EXPECT_TRUE(s.MakeSchedeLotti(QStringLiteral("P1"), sel, vuoto));
        const QStringList r = righeLette(db,
                                         QStringLiteral(
                                             "SELECT * FROM \"Elaborazione schede articoli\" WHERE \"ClientName\" "
                                             "= 'P1' ORDER BY \"Progressivo\""),
                                         {},
                                         {QStringLiteral("Lotto"),
                                          QStringLiteral("Deposito"),
                                          QStringLiteral("Codice Articolo"),
                                          QStringLiteral("Carichi"),
                                          QStringLiteral("Scarichi")});
        EXPECT_EQ(vuoto, r.isEmpty());
        return r;
    };
    SelezioneSchedeLotti sel;
    // Inside a lot and deposit the lines follow the date, not the item: 10 January, 20 January, 5
    // February. Unlike the item cards, these take in the third party's deposit by default.
    // Movement 4, having no lot, is left out.
    EXPECT_EQ(leggi(sel),
              (QStringList{"L1/000001/I1/2/0",
                           "L1/000001/I2/3/0",
                           "L1/000001/I1/0/1",
                           "L1/000002/I1/7/0",
                           "L2/000001/I1/0/5"}));
    sel.lottiNulli = true;
    // The empty lot sorts before L1, so movement 4 comes first.
    EXPECT_EQ(leggi(sel).value(0), QStringLiteral("/000001/I1/10/0"));
    sel.lottiNulli = false;
    // Kind 2 takes loads and kind 3 unloads, by the effect on the stock: movement 3 has the reason
    // CAR but is a reversal, so it appears only under kind 3.
    sel.tipo = 2;
    EXPECT_EQ(leggi(sel), (QStringList{"L1/000001/I1/2/0", "L1/000001/I2/3/0", "L1/000002/I1/7/0"}));
    sel.tipo = 3;
    EXPECT_EQ(leggi(sel), (QStringList{"L1/000001/I1/0/1", "L2/000001/I1/0/5"}));
    // Kind 1 takes both. The upper bounds drop lot L2 and deposit 000002 while the lower ones stay
    // open, and the from-date drops movement 1 of 10 January.
    sel.tipo = 1;
    sel.aLotto = QStringLiteral("L1");
    sel.aDeposito = QStringLiteral("000001");
    sel.da = QDate(2024, 1, 15);
    EXPECT_EQ(leggi(sel), (QStringList{"L1/000001/I2/3/0", "L1/000001/I1/0/1"}));
    sel = {};
    // The quotes must be taken as part of the lot's name. Were the text pasted into the SQL, the
    // condition could hold for every row and lines would come back.
    sel.daLotto = sel.aLotto = QStringLiteral("L1' OR '1'='1");
    EXPECT_TRUE(leggi(sel).isEmpty());
    EXPECT_EQ(SchedeArticoli::titoloLotti(2, QStringLiteral("Ditta")),
              QStringLiteral("Stampa carichi lotti - Azienda: Ditta"));
    // The free fields' captions are bound values.
    EXPECT_EQ(leggi({}).size(), 5);
    ASSERT_TRUE(
        ScriviRiferimento(db, QStringLiteral("Anagrafica Lotti: Libero 1"), QStringLiteral("Colore'; DROP TABLE x")));
    // The five lines just filled give the source rows to return; the caption comes back as a
    // column of each, quote included.
    const IstruzioneReport r = s.sorgenteStampaLotti(QStringLiteral("P1"));
    EXPECT_EQ(righeLette(db, r.sql, r.valori, {QStringLiteral("DesLibero1")}).value(0),
              QStringLiteral("Colore'; DROP TABLE x"));
}

// Random ledgers of loads and unloads (reversals, boxes) in two own deposits: on every card of a
// period, the quantity brought forward plus the loads less the unloads is the item's stock in
// the deposit at the to-date by the recompute at a date.
TEST_P(SchedeArticoliTest, SaldiDelleSchedeComeIlRicalcolo)
{
    ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Depositi"), {{"Deposito", "000003"}, {"Proprietà merce", 1}}));
    for (const char *a : {"R0", "R1", "R2", "R3"})
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Articoli"),
                                  {{"Codice Articolo", a}, {"Unità di Misura", "PZ"}}));
    // A fixed seed keeps the ledger the same from one run of the program to the next, so a failure
    // can be repeated.
    QRandomGenerator g(64);
    // Numbers from 100 keep clear of the fixture's 1 to 6, whose movements stay in the ledger and
    // get cards too.
    for (int n = 100; n < 220; ++n) {
        // From 1 January to 26 October 2024, as bounded() leaves out its upper limit. The byte
        // arrays are kept in variables because riga() is given pointers into them.
        const QByteArray data = QDate(2024, 1, 1).addDays(g.bounded(300)).toString(Qt::ISODate).toLatin1();
        const QByteArray articolo = QByteArray("R") + QByteArray::number(g.bounded(4));
        // About one movement in four is in boxes of 12. The quantity is multiplied by the same
        // figure, so it comes back whole: 5 boxes are stored as 60 and counted as 5.
        const double moltiplicatore = g.bounded(4) == 0 ? 12 : 1;
        riga(n,
             data.constData(),
             g.bounded(2) ? "000001" : "000003",
             articolo.constData(),
             g.bounded(3) ? "CAR" : "SCA",
             (1 + g.bounded(30)) * moltiplicatore,
             moltiplicatore,
             g.bounded(8) == 0 ? 1 : 0);
    }
    SchedeArticoli s(db);
    // A period of one month, one that starts and ends inside a month, and one with an open start
    // that covers the whole ledger.
    const QList<std::pair<QDate, QDate>> periodi = {{QDate(2024, 3, 1), QDate(2024, 3, 31)},
                                                    {QDate(2024, 5, 10), QDate(2024, 8, 20)},
                                                    {{}, QDate(2024, 12, 31)}};
    int schede = 0;
    for (const auto &[da, a] : periodi) {
        ASSERT_TRUE(s.MakeSchede(QStringLiteral("P1"), periodo(da, a)));
        // Each card's balance by its own lines.
        QMap<QString, double> saldi;
        for (const QString &l : linee()) {
            const QStringList c = l.split(QLatin1Char('/'));
            // Adds loads less unloads, the brought-forward line included, and leaves the printed
            // balance alone. The split relies on there being no slash in the codes and
            // descriptions used here.
            saldi[c.at(0) + QLatin1Char('/') + c.at(1)] += c.at(3).toDouble() - c.at(4).toDouble();
        }
        FiltroSelezioneArticoli f;
        // Loaded again for each period, because both the selection and the recompute go by its
        // to-date.
        ASSERT_TRUE(CaricaSelezioneArticoli(db, QStringLiteral("P9"), f, a));
        ASSERT_TRUE(RicalcolaProgressiviAData(db, QStringLiteral("P9"), a));
        Query q(db);
        for (auto it = saldi.cbegin(); it != saldi.cend(); ++it) {
            // The key is taken apart again into deposit and item, so each card is compared with
            // the stock of that item in that deposit.
            ASSERT_TRUE(q.esegui(QStringLiteral("SELECT SUM(%1) FROM \"Contabile Articoli Bak\" b WHERE "
                                                "b.\"ClientName\" = 'P9' AND b.\"Deposito\" = ? AND b.\"Codice "
                                                "Articolo\" = ?")
                                     .arg(EspressioneEsistenza(QStringLiteral("b"))),
                                 {it.key().section(QLatin1Char('/'), 0, 0), it.key().section(QLatin1Char('/'), 1, 1)})
                        && q.next());
            EXPECT_NEAR(q.valore(0).toDouble(), it.value(), 1e-6)
                << it.key().toStdString() << " to " << a.toString().toStdString();
            ++schede;
        }
    }
    // One period can give at most ten cards, six in 000001 and four in 000003, so more than twelve
    // means that at least two periods were really compared.
    EXPECT_GT(schede, 12);
}

// A year of cards over a ledger spread on five own deposits: every movement of the year is on
// its card once, after one brought-forward line per item and deposit; the rows of a code the
// item master does not hold are on no card. The same whether the moved items are read on the
// company's connection or (SQLite, large ledgers) in slices on several.
TEST_P(SchedeArticoliTest, AnnoSuCinqueDepositi)
{
    // The two thresholds are static and shared with whatever test runs next. A destructor puts
    // them back even when an ASSERT leaves the test early.
    struct Soglie
    {
        ~Soglie()
        {
            LetturaParallela::RigheMinime = 200000;
            LetturaParallela::FetteImposte = 0;
        }
    } ripristino;
    // The fixture's reasons for movement stay, as the new rows use CAR and SCA.
    for (const char *t : {"Movimenti Magazzino", "Depositi"})
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
    for (int d = 1; d <= 5; ++d)
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Depositi"),
                                  {{"Deposito", QStringLiteral("00000%1").arg(d)}, {"Proprietà merce", 1}}));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Articoli"),
                                  {{"Codice Articolo", QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'))},
                                   {"Unità di Misura", "PZ"}}));
    const int n = 500;
    int nellAnno = 0;
    QSet<QString> schede;
    for (int i = 0; i < n; ++i) {
        // Spreads 500 rows evenly from 1 July 2023 to 28 December 2024. Rows 0 to 167 fall in 2023
        // and feed the brought-forward lines; the other 332 are in the year printed.
        const QDate data = QDate(2023, 7, 1).addDays(int(qint64(i) * 548 / n));
        // Seven and twenty share no factor, so every run of twenty rows touches all twenty items.
        // Item and deposit repeat together every twenty rows, so each item stays in one deposit
        // and there are twenty cards.
        const QString articolo = QStringLiteral("A%1").arg((i * 7) % 20, 2, 10, QLatin1Char('0'));
        const QString deposito = QStringLiteral("00000%1").arg(1 + i % 5);
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Movimenti Magazzino"),
                                  {{"Numero Movimento", i + 1},
                                   {"Numero Riga", 0},
                                   {"Numero", i + 1},
                                   {"Tipo documento", "M"},
                                   {"Data Registrazione", data},
                                   {"Deposito", deposito},
                                   {"Codice Articolo", articolo},
                                   {"Causale Magazzino", i % 3 == 0 ? "CAR" : "SCA"},
                                   {"Quantità", 1},
                                   {"moltiplicatore", 1}}));
        // Counts what the cards should show while the ledger is written: the movements of the
        // year, and the different pairs of deposit and item.
        if (data.year() == 2024) {
            ++nellAnno;
            schede.insert(deposito + articolo);
        }
    }
    // Lies in an own deposit and inside the year, so only its unknown item code can keep it off
    // the cards. It is not added to the expected count.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Movimenti Magazzino"),
                              {{"Numero Movimento", n + 1},
                               {"Numero Riga", 0},
                               {"Tipo documento", "M"},
                               {"Data Registrazione", QDate(2024, 5, 2)},
                               {"Deposito", "000001"},
                               {"Codice Articolo", "FUORI"},
                               {"Causale Magazzino", "CAR"},
                               {"Quantità", 1},
                               {"moltiplicatore", 1}}));
    SchedeArticoli s(db);
    for (const bool aFette : {false, true}) {
        // A minimum of one row makes even this small ledger large enough to be sliced, and three
        // slices are imposed; the other values are those put back at the end of the test.
        LetturaParallela::RigheMinime = aFette ? 1 : 200000;
        LetturaParallela::FetteImposte = aFette ? 3 : 0;
        // A workstation with no rows yet: the slices read only before anything is written.
        const QString postazione = aFette ? QStringLiteral("P2") : QStringLiteral("P1");
        ASSERT_TRUE(s.MakeSchede(postazione, periodo(QDate(2024, 1, 1), QDate(2024, 12, 31))));
        // 332 movements and 20 brought-forward lines, so 352 in both ways of reading.
        EXPECT_EQ(linee(postazione).size(), nellAnno + schede.size()) << (aFette ? "in slices" : "whole");
    }
}

// Two programs at once: each prints only its own cards and analysis rows, the zero rows of the
// items with no progressive are added once (in one of the two deposits), and of two definitive
// runs asked together one is refused while the other marks every movement once.
TEST_P(SchedeArticoliTest, DuePostazioniInsieme)
{
    // Without progressives both items need a zero row from the analysis, and without old
    // connections the two children are the only workstations registered.
    for (const char *t : {"Contabile Articoli", "Postazioni Connesse"})
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
    ASSERT_TRUE(QDir(cartella()).mkpath(QStringLiteral("barriera")));
    QList<QProcess *> programmi;
    // Both are started before either is waited for, since each stops at the barrier until the
    // other arrives. The names must be the ones the child test compares when it picks its deposit.
    for (const char *postazione : {"PC01", "PC02"})
        programmi << AvviaProgrammaFiglio(parametri(),
                                          QString::fromLatin1(postazione),
                                          cartella() + QStringLiteral("/barriera"),
                                          QStringLiteral("ProgrammaSchedeEAnalisi.*"));
    QStringList esiti;
    QList<int> segnati;
    int analisi = 0;
    for (QProcess *p : programmi) {
        EXPECT_TRUE(p->waitForFinished(120000));
        const QString uscita = QString::fromLocal8Bit(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString();
        auto righe = QRegularExpression(QStringLiteral("RIGHE (-?\\d+) (-?\\d+)")).globalMatch(uscita);
        int lette = 0, ultime = 0;
        while (righe.hasNext()) {
            const auto r = righe.next();
            // Five movements and two brought-forward lines. A print that took in the other
            // workstation's lines would count more, and a failed query shows as -1.
            EXPECT_EQ(r.captured(1).toInt(), 7) << "cards of the other workstation printed";
            // Keeps the count of the last round only, by which time this program has run its
            // analysis five times.
            ultime = r.captured(2).toInt();
            ++lette;
        }
        EXPECT_EQ(lette, 5) << uscita.toStdString();
        analisi += ultime;
        auto s = QRegularExpression(QStringLiteral("SEGNATO (\\d+)")).globalMatch(uscita);
        while (s.hasNext())
            segnati << s.next().captured(1).toInt();
        // The word for a refusal does not contain the word for success, so one search is enough to
        // tell them apart.
        esiti << (uscita.contains(QStringLiteral("PRESA")) ? QStringLiteral("PRESA") : QStringLiteral("RIFIUTATA"));
        delete p;
    }
    // Which program gets the hold changes from run to run, so the outcomes are compared in sorted
    // order.
    std::sort(esiti.begin(), esiti.end());
    EXPECT_EQ(esiti, (QStringList{"PRESA", "RIFIUTATA"}));
    std::sort(segnati.begin(), segnati.end());
    // A list and not a set, so a movement marked by both programs would show up twice.
    EXPECT_EQ(segnati, (QList<int>{1, 2, 3, 4, 6}));
    // The local list hides the fixture's method of the same name, hence this->. The first check is
    // on what the programs reported, this one on what the ledger holds.
    EXPECT_EQ(this->segnati(), QStringLiteral("1,2,3,4,6"));
    // How the two rows are shared between the programs depends on timing; only their sum is fixed.
    EXPECT_EQ(analisi, 2) << "each item's zero row in one deposit";
    EXPECT_EQ(contaRighe(db, QStringLiteral("Contabile Articoli")), 2);
    // The program that was given the run has let it go, so no holder's name is left.
    EXPECT_TRUE(LeggiRiferimento(db, SchedeArticoli::NomeBlocco).trimmed().isEmpty());
}

// The TEST_P cases need parameters to run with and get them here; the two plain tests at the top
// run without.
CORVELLA_SU_ENTRAMBI_I_MOTORI(SchedeArticoliTest);

} // namespace
