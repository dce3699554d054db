/*
 * Checks the material requirements run from its calculation to the printed page and the window
 * that starts it. The fixture seeds small bills and stocks whose results can be worked out by
 * hand; MakeDatiFabbisogno writes lines and deposit balances to work tables, and the tests read
 * them through the print's own statement or directly. Those rows belong to a workstation and a
 * run, and go when the AnalisiFabbisogni object is destroyed, so an object must outlive the reads
 * of its lines. Other tests cover leftover runs, random bills checked against the recursive totals
 * and stock rules, and the index upgrade.
 */
#include "production/AnalisiFabbisogni.h"

#include "FinestreProduzione.h"

#include "controls/ui/BoxNumerico.h"
#include "core/Sessione.h"
#include "core/db/CreazioneDatabase.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "production/DatiDistinte.h"
#include "production/frmFabbisogno.h"
#include "rules/EsistenzaMagazzino.h"
#include "support/StampaPdfProva.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Bill A: 1.2 C1 and 0.25 S1 (opened: its bill takes 1 C2); bill B: 0.5 C1. Deposits "000001"
// (finished products) and "000002" (components) of own goods, "000003" of own goods, "000009"
// of others' goods; C1 has 5 in "000002" and 8 in "000003", 100 in "000009".
class AnalisiFabbisogniTest : public FinestreProduzioneTest
{
protected:
    void SetUp() override
    {
        FinestreProduzioneTest::SetUp();
        // The base SetUp may have skipped the test or failed, and its return does not stop this
        // one.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The printed figures checked further on, such as 12,000 and -7,000, carry three decimals.
        Sessione::corrente().azienda.DecimaliQuantita = 3;
        // Deposits already in the database are removed, since the totals over other deposits
        // depend on exactly which own-goods deposits exist.
        eseguiOk(QStringLiteral("DELETE FROM \"Depositi\""));
        for (const auto &[d, proprio] : {std::pair{"000001", 1}, {"000002", 1}, {"000003", 1}, {"000009", 0}})
            deposito(QString::fromLatin1(d), proprio != 0);
        for (const char *a : {"A", "B", "C1", "C2", "S1"})
            articolo(QString::fromLatin1(a), QStringLiteral("Des ") + QString::fromLatin1(a));
        // The bill of S1 makes A a two-level bill: ten A need 10 x 0.25 = 2.5 S1, and through it
        // 2.5 x 1 = 2.5 C2.
        scriviDistinta(db, QStringLiteral("A"), {{QStringLiteral("C1"), 1.2}, {QStringLiteral("S1"), 0.25}});
        scriviDistinta(db, QStringLiteral("S1"), {{QStringLiteral("C2"), 1}});
        scriviDistinta(db, QStringLiteral("B"), {{QStringLiteral("C1"), 0.5}});
        giacenza(QStringLiteral("000002"), QStringLiteral("C1"), 5);
        giacenza(QStringLiteral("000003"), QStringLiteral("C1"), 8);
        giacenza(QStringLiteral("000009"), QStringLiteral("C1"), 100);
    }

    // The description is built from the code, so tests can look for "Dep 000002" in a print, a
    // slot or a window field.
    void deposito(const QString &codice, bool proprio)
    {
        eseguiOk(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\", \"Proprietà merce\") VALUES "
                                "(?, ?, ?)"),
                 {codice, QStringLiteral("Dep ") + codice, proprio ? 1 : 0});
    }
    // Stock is written straight to the progressives as an opening quantity with an empty lot, with
    // no movement behind it. The quantity on order raises availability but not stock on hand.
    void giacenza(const QString &deposito, const QString &articolo, double quantita, double ordinato = 0)
    {
        eseguiOk(QStringLiteral("INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", \"Lotto\", "
                                "\"Quantità Giacenza Iniziale\", \"Quantità Ordinato\") VALUES (?, ?, '', ?, ?)"),
                 {deposito, articolo, quantita, ordinato});
    }

    static OpzioniAnalisiFabbisogni opzioni(bool riepilogata, bool multideposito = false)
    {
        OpzioniAnalisiFabbisogni o;
        o.depositoProdottiFiniti = QStringLiteral("000001");
        o.depositoComponenti = QStringLiteral("000002");
        o.riepilogata = riepilogata;
        o.multideposito = multideposito;
        return o;
    }

    // The run's lines: parent, kind, item, use, custom use, stock, new stock of the print.
    QStringList linee(AnalisiFabbisogni &a, bool produzione, bool multideposito)
    {
        // Uses the same statement as the print, so the order of the lines and the sign of the net
        // are those of the paper. The rows are picked by workstation and run, hence `a` must still
        // be alive.
        Query q(db);
        EXPECT_TRUE(q.esegui(AnalisiFabbisogni::Istruzione(produzione, multideposito, db.motore()),
                             {Sessione::corrente().IdPostazione, a.idEsecuzione()}))
            << db.ultimoErrore().descrizione.toStdString();
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(q.testo(QStringLiteral("Codice padre")),
                          q.testo(QStringLiteral("Tipo articolo")),
                          q.testo(QStringLiteral("Codice articolo")))
                     .arg(q.numero(QStringLiteral("Utilizzo")))
                     .arg(q.numero(QStringLiteral("Esistenza")))
                     .arg(q.numero(QStringLiteral("NuovaEsistenza")));
        return r;
    }

    // Only code and quantity matter to these tests; the other two fields of each listed bill stay
    // empty.
    static QList<DistintaDaAnalizzare> elenco(std::initializer_list<std::pair<const char *, double>> d)
    {
        QList<DistintaDaAnalizzare> l;
        for (const auto &[c, q] : d)
            l.append({QString::fromLatin1(c), q, {}, {}});
        return l;
    }
};

// Per bill and summarised, the nets of the three prints worked by hand: A x 10 needs 12 C1 (5 in
// the components deposit: -7 missing, 7 on the sheet), 2.5 S1, 2.5 C2 (custom use 2500, the
// semi-finished item's 2.5 kept); B x 4 needs 2 C1; summarised C1 is 14.
TEST_P(AnalisiFabbisogniTest, RigheNettiERiepilogo)
{
    const QString pc = Sessione::corrente().IdPostazione;
    {
        // The inner block ends the run before the count below, because the destructor is what
        // clears its lines.
        AnalisiFabbisogni a(db);
        ASSERT_TRUE(a.MakeDatiFabbisogno(pc, elenco({{"A", 10}, {"B", 4}}), opzioni(false)).fatto());
        // The net here is stock minus use. Each bill is netted alone against the full stock: C1 is
        // 5 - 12 = -7 under A, and under B it starts again from 5, giving 5 - 2 = 3.
        EXPECT_EQ(linee(a, false, false),
                  (QStringList{"A|P|A|10|0|-10",
                               "A|S|S1|2.5|0|-2.5",
                               "A|C|C1|12|5|-7",
                               "A|C|C2|2.5|0|-2.5",
                               "B|P|B|4|0|-4",
                               "B|C|C1|2|5|3"}));
        // The production sheet turns the sign round, use minus stock: 12 - 5 = 7 still to find for
        // C1 under A, and 2 - 5 = -3 under B, where stock is more than enough.
        EXPECT_EQ(linee(a, true, false),
                  (QStringList{"A|P|A|10|0|10",
                               "A|S|S1|2.5|0|2.5",
                               "A|C|C1|12|5|7",
                               "A|C|C2|2.5|0|2.5",
                               "B|P|B|4|0|4",
                               "B|C|C1|2|5|-3"}));
        // Read from the table itself, since linee does not show the custom use or the slots of the
        // other deposits. The run was made without other deposits, so the slots stay empty
        // although "000003" holds C1.
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice articolo\", \"UtilizzoCustom\", \"EsistAltroDep1\", "
                                            "\"CodAltroDep1\" FROM \"Elaborazione analisi fabbisogni\" WHERE "
                                            "\"Codice padre\" = 'A' ORDER BY \"Codice articolo\""),
                             {}));
        QStringList c;
        while (q.next())
            c << QStringLiteral("%1 %2 %3 %4")
                     .arg(q.valore(0).toString())
                     .arg(q.valore(1).toDouble())
                     .arg(q.valore(2).toDouble())
                     .arg(q.valore(3).toString());
        EXPECT_EQ(c, (QStringList{"A 10 0 ", "C1 12000 0 ", "C2 2500 0 ", "S1 2.5 0 "})) << "no other deposit written";
    }
    EXPECT_EQ(leggiUno(db, QStringLiteral("SELECT COUNT(*) FROM \"Elaborazione analisi fabbisogni\"")).toInt(), 0)
        << "the run leaves no line";
    AnalisiFabbisogni r(db);
    // Summarised lines have no parent code, and the component is netted once on its total: 12 + 2
    // = 14, and 5 - 14 = -9. Listed bills come first, then semi-finished items, then components.
    ASSERT_TRUE(r.MakeDatiFabbisogno(pc, elenco({{"A", 10}, {"B", 4}}), opzioni(true)).fatto());
    EXPECT_EQ(linee(r, false, false),
              (QStringList{"|P|A|10|0|-10", "|P|B|4|0|-4", "|S|S1|2.5|0|-2.5", "|C|C1|14|5|-9", "|C|C2|2.5|0|-2.5"}));
}

// Codes in mixed case come in the order the engine compares codes in, without regard to case:
// "y" before "Z" and "a2" before "B1", not as their bytes would sort them.
TEST_P(AnalisiFabbisogniTest, OrdineSenzaMaiuscole)
{
    // Sorted by bytes, capitals come before small letters, so "Z" would precede "y" and "B1" would
    // precede "a2"; these four codes show which comparison is in use.
    for (const char *a : {"y", "Z", "a2", "B1"})
        articolo(QString::fromLatin1(a), QStringLiteral("Des ") + QString::fromLatin1(a));
    // Bills are written, and later listed, with "Z" first and with B1 before a2, so the expected
    // order cannot come from the order of insertion.
    for (const char *d : {"Z", "y"})
        scriviDistinta(db, QString::fromLatin1(d), {{QStringLiteral("B1"), 1}, {QStringLiteral("a2"), 2}});
    AnalisiFabbisogni a(db);
    ASSERT_TRUE(
        a.MakeDatiFabbisogno(Sessione::corrente().IdPostazione, elenco({{"Z", 1}, {"y", 1}}), opzioni(false)).fatto());
    const QStringList attese{"y|P|y|1|0|-1",
                             "y|C|a2|2|0|-2",
                             "y|C|B1|1|0|-1",
                             "Z|P|Z|1|0|-1",
                             "Z|C|a2|2|0|-2",
                             "Z|C|B1|1|0|-1"};
    EXPECT_EQ(linee(a, false, false), attese);
    // The statement for several deposits must sort in the same way; its nets are equal too, as
    // these items have no stock anywhere.
    EXPECT_EQ(linee(a, false, true), attese);
}

// A run whose program ended after its commit leaves its lines; the workstation's next run
// clears them, so lines never pile up (another workstation's stay).
TEST_P(AnalisiFabbisogniTest, UnaNuovaEsecuzioneTogliePrecedentiDellaPostazione)
{
    const QString pc = Sessione::corrente().IdPostazione;
    // Hides the fixture's method of the same name: here only the number of lines of a workstation
    // matters, whatever run wrote them.
    const auto linee = [&](const QString &postazione) {
        return leggiUno(db,
                        QStringLiteral(
                            "SELECT COUNT(*) FROM \"Elaborazione analisi fabbisogni\" WHERE \"ClientName\" = ?"),
                        {postazione})
            .toInt();
    };
    // Counts the balances of every workstation together, which is why the checks below work with
    // halves and doubles.
    const auto saldi = [&] {
        return leggiUno(db, QStringLiteral("SELECT COUNT(*) FROM \"Elaborazione analisi fabbisogni saldi depositi\""))
            .toInt();
    };
    // Runs never cleared, as a killed program leaves them.
    for (const QString &postazione : {pc, QStringLiteral("ALTRA")})
        ASSERT_TRUE(
            (new AnalisiFabbisogni(db))->MakeDatiFabbisogno(postazione, elenco({{"A", 1}}), opzioni(false)).fatto());
    // One A gives four lines: A itself, S1, C1 and C2.
    ASSERT_EQ(linee(pc), 4);
    // The two runs are equal but for the workstation, so each one owns half of the balances.
    const int saldiAltra = saldi() / 2;
    // Without this check the final comparison would also hold if no balance were ever written.
    ASSERT_GT(saldiAltra, 0);
    AnalisiFabbisogni a(db);
    ASSERT_TRUE(a.MakeDatiFabbisogno(pc, elenco({{"A", 1}}), opzioni(false)).fatto());
    EXPECT_EQ(linee(pc), 4) << "the left run's lines gone";
    EXPECT_EQ(linee(QStringLiteral("ALTRA")), 4);
    // The other workstation's half plus the new run's half. Had the old balances of this
    // workstation stayed, there would be three halves.
    EXPECT_EQ(saldi(), 2 * saldiAltra);
}

// One component stored as "LC" and as "lc" is one line netted once: 5 needed, 4 in stock, 1
// short, per bill and summarised.
TEST_P(AnalisiFabbisogniTest, UnaLineaPerCodiceSenzaMaiuscole)
{
    for (const char *a : {"M", "N", "LC"})
        articolo(QString::fromLatin1(a), QStringLiteral("Des ") + QString::fromLatin1(a));
    // The same component in two spellings: 3 + 2 = 5 for one M. Two separate lines would each be
    // set against the stock of 4 and neither would show the shortage.
    scriviDistinta(db, QStringLiteral("M"), {{QStringLiteral("LC"), 3}, {QStringLiteral("lc"), 2}});
    scriviDistinta(db, QStringLiteral("N"), {{QStringLiteral("lc"), 2}});
    giacenza(QStringLiteral("000002"), QStringLiteral("LC"), 4);
    const QString pc = Sessione::corrente().IdPostazione;
    {
        AnalisiFabbisogni a(db);
        ASSERT_TRUE(a.MakeDatiFabbisogno(pc, elenco({{"M", 1}}), opzioni(false)).fatto());
        EXPECT_EQ(linee(a, false, false), (QStringList{"M|P|M|1|0|-1", "M|C|LC|5|4|-1"}));
    }
    AnalisiFabbisogni r(db);
    // Half an N adds 2 x 0.5 = 1 to the 5 of M, so the summarised line needs 6 and is 4 - 6 = -2
    // short.
    ASSERT_TRUE(r.MakeDatiFabbisogno(pc, elenco({{"M", 1}, {"N", 0.5}}), opzioni(true)).fatto());
    EXPECT_EQ(linee(r, false, false), (QStringList{"|P|M|1|0|-1", "|P|N|0.5|0|-0.5", "|C|LC|6|4|-2"}));
}

// With all own-goods deposits: C1 has 5 here and 8 in "000003" (the others' goods of "000009"
// left out), so B x 12 (6 C1) leaves 7; with 2 here and 8 elsewhere, 4 as worked by hand. An
// item in seven other deposits fills the five slots of the first five in code order.
TEST_P(AnalisiFabbisogniTest, AltriDepositiECinqueSlot)
{
    const QString pc = Sessione::corrente().IdPostazione;
    // Only C1 has stock in "000002" at this point, so this changes its 5 to 2.
    eseguiOk(QStringLiteral("UPDATE \"Contabile Articoli\" SET \"Quantità Giacenza Iniziale\" = 2 WHERE \"Deposito\" = "
                            "'000002'"));
    // The deposits are added from "000017" down to "000011", so slots filled in code order cannot
    // be mistaken for slots filled in the order of insertion. The quantity on hand equals the
    // number of the deposit, which tells the slots apart.
    for (int d = 17; d >= 11; --d) {
        deposito(QStringLiteral("0000%1").arg(d), true);
        giacenza(QStringLiteral("0000%1").arg(d), QStringLiteral("C2"), d, 1);
    }
    AnalisiFabbisogni a(db);
    ASSERT_TRUE(a.MakeDatiFabbisogno(pc, elenco({{"B", 12}, {"S1", 1}}), opzioni(true, true)).fatto());
    // The new stock adds the other own-goods deposits: C1 is 2 + 8 - 6 = 4, without the 100 of
    // "000009", and C2 is 0 + 98 - 1 = 97. S1 is listed as a bill, so it appears as a product and
    // not as a semi-finished item.
    EXPECT_EQ(linee(a, false, true), (QStringList{"|P|B|12|0|-12", "|P|S1|1|0|-1", "|C|C1|6|2|4", "|C|C2|1|0|97"}));
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"EsistenzaAltriDepositi\", \"DisponibilitàAltriDepositi\", "
                                        "\"CodAltroDep1\", \"CodAltroDep5\", \"EsistAltroDep5\", \"DispAltroDep5\", "
                                        "\"DesAltroDep1\" FROM \"Elaborazione analisi fabbisogni\" WHERE \"Codice "
                                        "articolo\" = 'C2'"),
                         {}));
    ASSERT_TRUE(q.next());
    // 11 + 12 + ... + 17 = 98 on hand, each with 1 on order.
    EXPECT_EQ(q.valore(0).toDouble(), 98);
    // Availability adds what is on order: 98 + 7 x 1 = 105.
    EXPECT_EQ(q.valore(1).toDouble(), 105);
    EXPECT_EQ(q.valore(2).toString(), QStringLiteral("000011"));
    // The fifth slot holds the fifth code, with 15 on hand and 15 + 1 = 16 available. "000016" and
    // "000017" have no slot but still count in the two totals above.
    EXPECT_EQ(q.valore(3).toString(), QStringLiteral("000015"));
    EXPECT_EQ(q.valore(4).toDouble(), 15);
    EXPECT_EQ(q.valore(5).toDouble(), 16);
    EXPECT_EQ(q.valore(6).toString(), QStringLiteral("Dep 000011"));
    // Every own-goods deposit of each line's item in the balances, keyed by the line.
    EXPECT_EQ(leggiUno(db,
                       QStringLiteral("SELECT COUNT(*) FROM \"Elaborazione analisi fabbisogni saldi depositi\" s INNER "
                                      "JOIN \"Elaborazione analisi fabbisogni\" a ON a.\"ID\" = s.\"ID\" WHERE "
                                      "a.\"Codice articolo\" = 'C2'"))
                  .toInt(),
              7);
}

// The three layouts printed to PDF: titles, deposits, job, the figures with their masks; the
// page break after each bill; a cancelled destination or a looping bill prints nothing.
TEST_P(AnalisiFabbisogniTest, TreStampeInPdf)
{
    const QString pc = Sessione::corrente().IdPostazione;
    StampaPdfProva pdf;
    // Each layout is known by a text of its own: the shortage 5 - 12 = -7 of C1, the other deposit
    // that holds C1, or the wording of the production sheet.
    const struct
    {
        bool produzione;
        bool multideposito;
        const char *titolo;
        const char *atteso;
    } casi[] = {{false, false, "ANALISI FABBISOGNO/PRELIEVO PER SINGOLA DISTINTA", "-7,000"},
                {false, true, "ANALISI FABBISOGNO/PRELIEVO PER SINGOLA DISTINTA", "000003"},
                {true, false, "SCHEDA DI PRODUZIONE PER SINGOLA DISTINTA", "Da reperire"}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.titolo);
        AnalisiFabbisogni a(db);
        // The same options go to the calculation and to the print, so the layout finds the columns
        // it needs filled in.
        const auto o = opzioni(false, c.multideposito);
        ASSERT_TRUE(a.MakeDatiFabbisogno(pc, elenco({{"A", 10}, {"B", 4}}), o).fatto());
        pdf.in(cartella() + QStringLiteral("/fabbisogno.pdf"));
        const int prima = pdf.mostrate;
        ASSERT_TRUE(a.Stampa(pc, o, {c.produzione, true, QStringLiteral("Commessa J9")}, nullptr).fatto());
        // The counter runs over the whole loop, so the check is on the increase: one print shows
        // one document.
        EXPECT_EQ(pdf.mostrate, prima + 1);
        const QString t = pdf.testo();
        for (const QString &atteso : {QString::fromUtf8(c.titolo),
                                      QString::fromUtf8(c.atteso),
                                      QStringLiteral("Commessa J9"),
                                      QStringLiteral("Elaborato presso"),
                                      QStringLiteral("Dep 000002"),
                                      QStringLiteral("12,000"),
                                      QStringLiteral("Componenti da utilizzare"),
                                      QStringLiteral("Des C1")})
            EXPECT_TRUE(t.contains(atteso)) << atteso.toStdString() << "\n" << t.toStdString();
        // A page a bill with the break asked for: none left with only the heading.
        EXPECT_EQ(t.count(QLatin1Char('\f')), 2) << t.toStdString();
    }
    // L contains M and M contains L, so the walk down the bill comes back to its start.
    scriviDistinta(db, QStringLiteral("L"), QStringList{QStringLiteral("M")});
    scriviDistinta(db, QStringLiteral("M"), QStringList{QStringLiteral("L")});
    AnalisiFabbisogni a(db);
    // A comes before L and can be worked out, yet the final count is zero: one looping bill makes
    // the whole run fail and leaves no lines for the good one.
    const auto e = a.MakeDatiFabbisogno(pc, elenco({{"A", 1}, {"L", 1}}), opzioni(false));
    EXPECT_FALSE(e.fatto());
    EXPECT_TRUE(e.motivo.contains(QLatin1String("Distinta L"))) << e.motivo.toStdString();
    EXPECT_TRUE(e.motivo.contains(QLatin1String("L > M > L"))) << e.motivo.toStdString();
    EXPECT_EQ(leggiUno(db, QStringLiteral("SELECT COUNT(*) FROM \"Elaborazione analisi fabbisogni\"")).toInt(), 0);
}

// Random bills and stock: each component's summarised use is the sum over the listed bills of
// their recursive totals times the quantity; stock and availability are the stock rules'.
TEST_P(AnalisiFabbisogniTest, ProprietaSuDistinteCasuali)
{
    const QString pc = Sessione::corrente().IdPostazione;
    // Only the random bills below may take part, so those of the fixture are removed.
    eseguiOk(QStringLiteral("DELETE FROM \"Distinte basi\""));
    // A fixed seed gives the same bills and stocks at each run, so a failure can be repeated.
    QRandomGenerator g(162);
    // Two digits with a leading zero, "R00" to "R13", so the codes sort as their numbers do.
    const auto codice = [](int i) { return QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')); };
    for (int i = 0; i < 14; ++i) {
        articolo(codice(i), codice(i));
        giacenza(QStringLiteral("000002"), codice(i), g.bounded(20), g.bounded(5));
        // Stock is uneven on purpose: R01, R05, R09 and R13 have none in "000003", and each third
        // item also lies among others' goods in "000009", which must not count.
        if (i % 4 != 1)
            giacenza(QStringLiteral("000003"), codice(i), g.bounded(20));
        if (i % 3 == 0)
            giacenza(QStringLiteral("000009"), codice(i), g.bounded(20));
    }
    const QStringList scarichi{QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("0")};
    for (int i = 0; i < 10; ++i) {
        QList<RigaProva> righe;
        for (int k = 0, n = 1 + int(g.bounded(3)); k < n; ++k) {
            // A component's number is always higher than its bill's: for i = 9 it falls between 10
            // and 13. No bill can therefore contain itself, and R10 to R13 have no bill.
            // Quantities go from 0.5 to 2 in steps of one half.
            RigaProva r{codice(i + 1 + int(g.bounded(13 - i))), (1 + g.bounded(4)) * 0.5};
            r.tipoScarico = scarichi.at(g.bounded(3));
            righe << r;
        }
        scriviDistinta(db, codice(i), righe);
    }
    QList<DistintaDaAnalizzare> elencoBill;
    QMap<QString, double> attesi;
    for (int k = 0; k < 4; ++k) {
        // The same code may be drawn more than once; each draw then adds its share to the expected
        // totals, as each listed bill does in the run.
        const QString c = codice(int(g.bounded(10)));
        const double q = 1 + g.bounded(4);
        elencoBill.append({c, q, {}, {}});
        const auto t = TotaliRicorsivi(db, c);
        // For example, a component with a recursive total of 1.5 in a bill listed for 2 pieces
        // adds 3.
        for (auto it = t.cbegin(); it != t.cend(); ++it)
            attesi[it.key()] += it.value() * q;
    }
    // A line and its balance left by a run of this workstation two days ago.
    eseguiOk(QStringLiteral("INSERT INTO \"Elaborazione analisi fabbisogni\" (\"ClientName\", \"IDEsecuzione\", "
                            "\"Inizio esecuzione\", \"Codice articolo\") VALUES (?, 1, ?, 'R01')"),
             {pc, QDateTime::currentDateTime().addDays(-2)});
    // MAX("ID") ties the balance to the leftover line inserted just above.
    eseguiOk(QStringLiteral("INSERT INTO \"Elaborazione analisi fabbisogni saldi depositi\" (\"ID\", \"ClientName\", "
                            "\"Deposito\") SELECT MAX(\"ID\"), ?, '000002' FROM \"Elaborazione analisi fabbisogni\""),
             {pc});
    // Held by pointer so that the run can be ended by reset() further down, while the test still
    // has to look at the tables.
    auto a = std::make_unique<AnalisiFabbisogni>(db);
    ASSERT_TRUE(a->MakeDatiFabbisogno(pc, elencoBill, opzioni(true, true)).fatto());
    // The balances are those the stock rule writes for each line, one row per own-goods deposit
    // holding the item.
    const auto saldi = [&](const QString &postazione) {
        Query s(db);
        EXPECT_TRUE(s.esegui(QStringLiteral("SELECT \"ID\", \"Deposito\", \"DesDeposito\", \"Codice Articolo\", "
                                            "\"Esistenza\", \"Disponibilità\" FROM \"Elaborazione analisi fabbisogni "
                                            "saldi depositi\" WHERE \"ClientName\" = ? ORDER BY \"ID\", \"Deposito\""),
                             {postazione}));
        QStringList r;
        while (s.next())
            r << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(s.valore(0).toLongLong())
                     .arg(s.valore(1).toString(), s.valore(2).toString(), s.valore(3).toString())
                     .arg(s.valore(4).toDouble())
                     .arg(s.valore(5).toDouble());
        return r;
    };
    {
        Query l(db);
        ASSERT_TRUE(l.esegui(QStringLiteral("SELECT \"ID\", \"Codice articolo\" FROM \"Elaborazione analisi "
                                            "fabbisogni\" WHERE \"ClientName\" = ? AND \"IDEsecuzione\" = ?"),
                             {pc, a->idEsecuzione()}));
        // The lines are gathered first, and only then does the loop below write balances for them
        // with statements of its own.
        QList<std::pair<qint32, QString>> righe;
        while (l.next())
            righe.append({l.valore(0).toInt(), l.valore(1).toString()});
        // The stock rule writes the expected balances under a made-up workstation but with the
        // same line IDs, so the two sets can be compared text by text.
        for (const auto &[id, articolo] : std::as_const(righe))
            ASSERT_TRUE(InserisciSaldiDepositiFabbisogno(db, QStringLiteral("ORACOLO"), id, articolo));
        const QStringList attesi = saldi(QStringLiteral("ORACOLO"));
        // There are more balances than lines, so some item has a row for more than one deposit and
        // the comparison is not between empty lists.
        EXPECT_GT(attesi.size(), righe.size());
        QStringList scritti = saldi(pc);
        EXPECT_EQ(scritti, attesi) << "the old run's balance went when the run started";
        // The reference rows are removed, leaving only the balances of the run under test.
        eseguiOk(QStringLiteral("DELETE FROM \"Elaborazione analisi fabbisogni saldi depositi\" WHERE \"ClientName\" = "
                                "'ORACOLO'"));
    }
    Query q(db);
    // The lines of the listed bills are left out: they carry the quantity to make, not a use. A
    // code that is both listed and a component of another bill keeps its component line.
    ASSERT_TRUE(
        q.esegui(QStringLiteral("SELECT \"Codice articolo\", SUM(\"Utilizzo\"), MAX(\"Esistenza\"), "
                                "MAX(\"Disponibilità\"), MAX(\"EsistenzaAltriDepositi\"), MAX(\"Tipo articolo\") "
                                "FROM \"Elaborazione analisi fabbisogni\" WHERE \"Tipo articolo\" <> 'P' GROUP BY "
                                "\"Codice articolo\""),
                 {}));
    QMap<QString, double> utilizzi;
    while (q.next()) {
        const QString c = q.valore(0).toString();
        utilizzi.insert(c, q.valore(1).toDouble());
        double ordinato = 0, impegnato = 0;
        // Stock and availability are compared exactly, because the run must store just what the
        // stock rules return for the components deposit.
        EXPECT_EQ(q.valore(2).toDouble(), GetEsistenzaDeposito(db, QStringLiteral("000002"), c)) << c.toStdString();
        EXPECT_EQ(q.valore(3).toDouble(),
                  GetDisponibilitaOrdinatoImpegnatoDeposito(db, QStringLiteral("000002"), c, ordinato, impegnato))
            << c.toStdString();
        double altri = 0, disponibili = 0;
        (void) GetGiacenzaAltriDepositi(db, QStringLiteral("000002"), c, altri, disponibili);
        EXPECT_EQ(q.valore(4).toDouble(), altri) << c.toStdString();
    }
    // QMap keeps its keys sorted, so this compares the two sets of codes: no component missing and
    // none too many.
    EXPECT_EQ(utilizzi.keys(), attesi.keys());
    for (auto it = attesi.cbegin(); it != attesi.cend(); ++it)
        EXPECT_NEAR(utilizzi.value(it.key()), it.value(), 1e-9) << it.key().toStdString();
    // Destroying the object ends the run. The count that follows is by workstation and not by run,
    // so it also finds anything left of the two-day-old rows.
    a.reset();
    for (const char *t : {"Elaborazione analisi fabbisogni", "Elaborazione analisi fabbisogni saldi depositi"})
        EXPECT_EQ(leggiUno(db,
                           QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"ClientName\" = ?")
                               .arg(QString::fromUtf8(t)),
                           {pc})
                      .toInt(),
                  0)
            << t << ": the run clears its rows and those left by the old run";
}

// A company made by an older version holds the lines' and balances' indexes led by the
// workstation: the schema upgrade makes them again led by the run and the line, as the run's
// statements look rows up.
TEST_P(AnalisiFabbisogniTest, IndiciDiUnaVecchiaAziendaRifatti)
{
    // The table definitions are read from the program's own resources, so the upgrade is tested
    // against the real schema and not a copy kept here.
    QDirIterator it(QStringLiteral(":/schema"),
                    {QStringLiteral("ElaborazioniArticoli.tab")},
                    QDir::Files,
                    QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext());
    QFile file(it.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString errore;
    const auto schema = Schema::leggi(QString::fromUtf8(file.readAll()), QStringLiteral("prova"), &errore);
    ASSERT_TRUE(schema) << errore.toStdString();
    struct Caso
    {
        const char *tabella, *indice;
        QStringList vecchie, nuove;
    };
    // The old and new lists hold the same columns in a different order, so the upgrade has to
    // compare the order and not just the names.
    const QList<Caso> casi{{"Elaborazione analisi fabbisogni",
                            "Key Esecuzione",
                            {"ClientName", "IDEsecuzione", "ID"},
                            {"IDEsecuzione", "ID", "ClientName"}},
                           {"Elaborazione analisi fabbisogni saldi depositi",
                            "ClientName",
                            {"ClientName", "ID"},
                            {"ID", "ClientName"}}};
    for (const Caso &c : casi) {
        const QString tabella = QString::fromUtf8(c.tabella);
        // The name in the database is worked out by the dialect from table and index, and may
        // differ from the schema's name.
        const QString nome = DialettoSql::id(db.dialetto().nomeIndiceFisico(tabella, QString::fromUtf8(c.indice)));
        QStringList colonne;
        for (const QString &v : c.vecchie)
            colonne << DialettoSql::id(v);
        eseguiOk(QStringLiteral("DROP INDEX %1").arg(nome));
        // The old index takes the same name as the new one. The upgrade thus finds an index in
        // place and must notice that its columns differ, not that it is absent.
        eseguiOk(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                     .arg(nome, DialettoSql::id(tabella), colonne.join(QStringLiteral(", "))));
    }
    ASSERT_TRUE(CreazioneDatabase::allineaSchema(db, *schema)) << db.ultimoErrore().descrizione.toStdString();
    for (const Caso &c : casi) {
        QStringList trovate;
        // An index that is not found leaves the list empty, and the comparison below then fails.
        for (const InfoIndice &i : db.indici(QString::fromUtf8(c.tabella)))
            if (i.nome.compare(QString::fromUtf8(c.indice), Qt::CaseInsensitive) == 0)
                trovate = i.colonne;
        // Letter case is ignored but the order of the columns is not, since that order is what the
        // test is about.
        EXPECT_EQ(trovate.join(QLatin1Char(',')).toLower(), c.nuove.join(QLatin1Char(',')).toLower()) << c.tabella;
    }
}

// The window by keys: deposits, two bills typed with their quantity, a refusal, Enter prints.
TEST_P(AnalisiFabbisogniTest, FinestraDaTastiera)
{
    auto *w = apriFinestra<frmFabbisogno>();
    // Keys go to the widget that has the focus and not to `c`, because a composite control may
    // hand the focus to an inner editor. The Tab leaves the field, so that its value is taken up
    // as with a real user.
    const auto digita = [](QWidget *c, const QString &t) {
        c->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), t);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    };
    w->Elabora();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Campo obbligatorio.")));
    digita(campo(w, "txtDepositoPF"), QStringLiteral("1"));
    // The text already in the box is selected so that typing replaces it.
    campo(w, "txtDepositoC")->selectAll();
    digita(campo(w, "txtDepositoC"), QStringLiteral("2"));
    // The typed "2" was completed to the full code "000002", since the description found is that
    // of this deposit.
    EXPECT_EQ(campo(w, "txtDesDepositoC")->text(), QStringLiteral("Dep 000002"));
    // Earlier notices are cleared, so that the next check can only match one raised by the second
    // attempt.
    avvisi.azzera();
    w->Elabora();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Indicare almeno un codice diba da produrre.")));
    // Enters one bill the way a user does: code, quantity, then the insert button pressed with the
    // space bar.
    const auto riga = [&](const QString &codice, const QString &quantita) {
        digita(campo(w, "txtCodiceArticolo"), codice);
        digita(campo<QuantitaBox>(w, "txtQuantità"), quantita);
        auto *ins = campo<QPushButton>(w, "cmdIns");
        ins->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(ins, Qt::Key_Space);
    };
    riga(QStringLiteral("A"), QStringLiteral("10"));
    riga(QStringLiteral("B"), QStringLiteral("4"));
    ASSERT_EQ(w->righe().size(), 2);
    EXPECT_EQ(w->righe().at(1).distinta.quantita, 4);
    // The choice shows in the figure checked at the end: per bill, C1 for ten A is 5 - 12 = -7,
    // while summarised with four B it would be 5 - 14 = -9.
    campo<QRadioButton>(w, "optPerDistinta")->setChecked(true);
    digita(campo(w, "txtDescrizioneCommessa"), QStringLiteral("Lavoro 12"));
    StampaPdfProva pdf;
    pdf.in(cartella() + QStringLiteral("/finestra.pdf"));
    auto *commessa = campo(w, "txtDescrizioneCommessa");
    commessa->setFocus(Qt::OtherFocusReason);
    // Enter in the job field starts the print by itself, with no button pressed.
    QTest::keyClick(commessa, Qt::Key_Return);
    EXPECT_EQ(pdf.mostrate, 1);
    EXPECT_TRUE(pdf.testo().contains(QLatin1String("Lavoro 12"))) << pdf.testo().toStdString();
    EXPECT_TRUE(pdf.testo().contains(QLatin1String("-7,000"))) << pdf.testo().toStdString();
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(AnalisiFabbisogniTest);

} // namespace
