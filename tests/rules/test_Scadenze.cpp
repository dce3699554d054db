/*
 * Tests how a document's total becomes dated instalments, and how those are numbered and stored in
 * the due-date table. The Rate tests are pure arithmetic on CalcolaRate and BolloRata: amounts,
 * dates, excluded months and stamps. The Scadenze tests run GeneraScadenzeDocumento against a
 * database, where paid rows for deposit and withholding come first and the instalments of the
 * remainder follow. They also cover the progressive number, which has to keep ahead of both its
 * counter and the existing rows, even with two connections at work.
 */
#include "rules/GenerazioneScadenze.h"
#include "rules/ProgressiviScadenze.h"

#include "rules/Dati.h"

#include "core/db/TransazioneAzienda.h"

#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The text must be a valid amount, because the parsed result is dereferenced without a check.
Valuta euro(const char *testo)
{
    return *Valuta::daTesto(QString::fromLatin1(testo));
}

QStringList importi(const QList<Rata> &rate)
{
    QStringList s;
    for (const auto &r : rate)
        s << r.importo.testo(2);
    return s;
}

QStringList date(const QList<Rata> &rate)
{
    QStringList s;
    for (const auto &r : rate)
        s << r.scadenza.toString(QStringLiteral("dd/MM/yyyy"));
    return s;
}

// Builds terms with up to six explicit day offsets from the start date. By default they use "DF"
// for the start and "NO" for the first instalment, the plain case in these tests.
TerminiPagamento termini(int rate, std::array<int, 6> giorni, const char *inizio = "DF", const char *prima = "NO")
{
    TerminiPagamento t;
    t.rate = rate;
    t.giorni = giorni;
    t.inizio = QString::fromLatin1(inizio);
    t.primaRata = QString::fromLatin1(prima);
    return t;
}

// Calls CalcolaRate with two decimals. The residual already includes iva and spese; they are
// passed again only so that the first-instalment rules can take them out of the even split.
QList<Rata> rate(const TerminiPagamento &t,
                 const QDate &inizio,
                 EsclusioniCliFor e = {},
                 const char *residuo = "100",
                 const char *iva = "0",
                 const char *spese = "0")
{
    return CalcolaRate(t, e, {}, euro(residuo), euro(iva), euro(spese), 2, inizio);
}

TEST(Rate, ImportiConResto)
{
    // 100 / 3 rounds to 33.33, which adds up to 99.99; the cent left over goes to the first
    // instalment.
    EXPECT_EQ(importi(rate(termini(3, {30, 60, 90}), QDate(2023, 1, 31))), QStringList({"33.34", "33.33", "33.33"}));
    // 16.67 x 6 = 100.02, two cents too many, so the first two instalments lose one cent each.
    EXPECT_EQ(importi(rate(termini(6, {30, 60, 90, 120, 150, 180}), QDate(2023, 1, 31))),
              QStringList({"16.66", "16.66", "16.67", "16.67", "16.67", "16.67"}));
    // Half a cent rounds away from zero: 0.05 / 2 gives 0.03 each, then one cent back.
    EXPECT_EQ(importi(rate(termini(2, {30, 60}), QDate(2023, 1, 31), {}, "0.05")), QStringList({"0.02", "0.03"}));
    // "IV" makes the first instalment the VAT alone and splits the other 100 over the remaining
    // two.
    EXPECT_EQ(importi(rate(termini(3, {30, 60, 90}, "DF", "IV"), QDate(2023, 1, 31), {}, "122", "22")),
              QStringList({"22.00", "50.00", "50.00"}));
    // The first would be 22 + 10.01 = 32.01. The remaining 89.99 / 2 = 44.995 rounds to 45.00
    // twice, which is a cent too much in all, so the first drops to 32.00.
    EXPECT_EQ(importi(rate(termini(3, {30, 60, 90}, "DF", "SS"), QDate(2023, 1, 31), {}, "122", "22", "10.01")),
              QStringList({"32.00", "45.00", "45.00"}));
    // "CI" adds the VAT to a normal share: 100 / 2 = 50, and 50 + 22 = 72.
    EXPECT_EQ(importi(rate(termini(2, {30, 60}, "DF", "CI"), QDate(2023, 1, 31), {}, "122", "22")),
              QStringList({"72.00", "50.00"}));
    // "SI" adds both VAT and expenses to a share: (122 - 24) / 2 = 49, and 49 + 24 = 73.
    EXPECT_EQ(importi(rate(termini(2, {30, 60}, "DF", "SI"), QDate(2023, 1, 31), {}, "122", "22", "2")),
              QStringList({"73.00", "49.00"}));
    // A single instalment with a VAT-first rule takes the whole residual.
    EXPECT_EQ(importi(rate(termini(1, {30}, "DF", "IV"), QDate(2023, 1, 31), {}, "122", "22")), QStringList({"122.00"}));
    // A foreign currency with no decimals: the unit is 1.
    EXPECT_EQ(importi(CalcolaRate(termini(3, {30, 60, 90}), {}, {}, euro("1000"), {}, {}, 0, QDate(2023, 1, 1))),
              QStringList({"334.00", "333.00", "333.00"}));
}

TEST(Rate, DateDiScadenza)
{
    // Offsets that are multiples of 30 move by calendar months. The 31st is cut to 28 February,
    // and the later dates keep the 28th instead of returning to the 31st.
    EXPECT_EQ(date(rate(termini(3, {30, 60, 90}), QDate(2023, 1, 31))),
              QStringList({"28/02/2023", "28/03/2023", "28/04/2023"}));
    EXPECT_EQ(date(rate(termini(3, {30, 60, 90}), QDate(2024, 1, 31))),
              QStringList({"29/02/2024", "29/03/2024", "29/04/2024"}));
    // With "FM" each date goes to the end of its month, so March gets its 31st although February
    // stopped at the 28th.
    EXPECT_EQ(date(rate(termini(2, {30, 60}, "FM"), QDate(2023, 1, 15))), QStringList({"28/02/2023", "31/03/2023"}));
    // Steps that are not whole months count days; past the sixth, the periodicity.
    auto t = termini(8, {10, 25, 0, 0, 0, 0});
    t.periodicita = 7;
    // 1 January + 10 and + 25 days give the 11th and the 26th. The zero offsets from the third
    // instalment on also use the periodicity, so each date is 7 days after the one before.
    EXPECT_EQ(date(rate(t, QDate(2023, 1, 1))),
              QStringList({"11/01/2023",
                           "26/01/2023",
                           "02/02/2023",
                           "09/02/2023",
                           "16/02/2023",
                           "23/02/2023",
                           "02/03/2023",
                           "09/03/2023"}));

    auto gf = termini(1, {0}, "GF");
    gf.giornoFisso = 10;
    // The 10th is still ahead of 5 March, so the same month is used; from 15 March it has passed
    // and the date moves to April.
    EXPECT_EQ(date(rate(gf, QDate(2023, 3, 5))), QStringList({"10/03/2023"}));
    EXPECT_EQ(date(rate(gf, QDate(2023, 3, 15))), QStringList({"10/04/2023"}));
    gf.daFineMese = true;
    // Counting from the month end turns 5 March into 31 March, and the next 10th is in April.
    EXPECT_EQ(date(rate(gf, QDate(2023, 3, 5))), QStringList({"10/04/2023"}));
    gf.daFineMese = false;
    gf.giornoFisso = 31;
    // A fixed day beyond the end of the month is cut to its last day: 30 in April, 29 in a
    // leap-year February.
    EXPECT_EQ(date(rate(gf, QDate(2023, 4, 2))), QStringList({"30/04/2023"}));
    EXPECT_EQ(date(rate(gf, QDate(2024, 2, 2))), QStringList({"29/02/2024"}));
}

TEST(Rate, MesiEsclusi)
{
    // 20 July plus a month falls in August, which is excluded, so the date moves to the following
    // month on the given day, the 10th. The 0 means no second excluded month.
    EXPECT_EQ(date(rate(termini(1, {30}), QDate(2023, 7, 20), {8, 0, 10})), QStringList({"10/09/2023"}));
    // "Scadenza al" 31 cut to September's 30, and kept cut for the December instalment.
    EXPECT_EQ(date(rate(termini(2, {30, 150}), QDate(2023, 7, 20), {8, 12, 31})),
              QStringList({"30/09/2023", "30/01/2024"}));
    // Moved out of July into an August that is excluded too: no second move.
    EXPECT_EQ(date(rate(termini(1, {30}), QDate(2023, 6, 10), {7, 8, 5})), QStringList({"05/08/2023"}));
    auto gf = termini(1, {0}, "GF");
    gf.giornoFisso = 10;
    // The fixed day leads to 10 August; once the date leaves the excluded month, day 20 of the
    // exclusion replaces the fixed day 10.
    EXPECT_EQ(date(rate(gf, QDate(2023, 7, 15), {8, 0, 20})), QStringList({"20/09/2023"}));
}

TEST(Rate, BolliPerTipoDiPagamento)
{
    // For a "TR" the stamp is a rate per thousand, rounded up to a step and raised to a minimum.
    // For an "RB" it is a fixed amount taken from the first band whose upper limit covers the
    // instalment.
    ImportiBolli b;
    b.bolloTratta = 12;
    b.arrotondamentoTratta = euro("1");
    b.minimoTratta = euro("2");
    b.finoA = {euro("100"), euro("500"), euro("1000"), {}, {}, {}, {}};
    b.importo = {euro("0.5"), euro("1"), euro("2"), {}, {}, {}, {}};
    EXPECT_EQ(BolloRata(QStringLiteral("TR"), euro("1000"), b), euro("13")); // 1012 x 12/1000 = 12.144
    EXPECT_EQ(BolloRata(QStringLiteral("TR"), euro("100"), b), euro("2"));   // 1.2144 up to 2, the minimum
    b.arrotondamentoTratta = euro("0.01");
    b.bolloTratta = 10;
    EXPECT_EQ(BolloRata(QStringLiteral("TR"), euro("1000"), b), euro("10.10")); // exactly 10.1: no step up
    // Band limits are inclusive: 100 stays in the first band and 100.01 goes to the second. Above
    // the last filled limit there is no stamp, and the empty bands do not match.
    EXPECT_EQ(BolloRata(QStringLiteral("RB"), euro("100"), b), euro("0.5"));
    EXPECT_EQ(BolloRata(QStringLiteral("RB"), euro("100.01"), b), euro("1"));
    EXPECT_EQ(BolloRata(QStringLiteral("RB"), euro("1000.01"), b), Valuta());
    EXPECT_EQ(BolloRata(QStringLiteral("BO"), euro("100"), b), Valuta());
    EXPECT_TRUE(IsGiorniMultiploDi30(60));
    // Zero and negative numbers divide evenly by 30 too, but are not accepted as whole months.
    EXPECT_FALSE(IsGiorniMultiploDi30(0));
    EXPECT_FALSE(IsGiorniMultiploDi30(-30));
    EXPECT_FALSE(IsGiorniMultiploDi30(45));
}

// Random schedules always add up to the residual, whatever the rule and the rounding.
TEST(Rate, LeRateSommanoSempreIlResiduo)
{
    QRandomGenerator g(40);
    const char *regole[] = {"NO", "CI", "IV", "SP", "SI", "SS"};
    for (int i = 0; i < 2000; ++i) {
        // Up to 12 instalments with six offsets, so the part beyond the explicit days is covered
        // as well.
        auto t = termini(1 + g.bounded(12), {30, 60, 90, 120, 150, 180}, "DF", regole[g.bounded(6)]);
        const Valuta residuo = Valuta::daGrezzo(g.bounded(0, 100000000));
        // Drawn independently of the residual, so VAT and expenses can exceed it; the sum has to
        // hold even then.
        const Valuta iva = Valuta::daGrezzo(g.bounded(0, 1000000));
        const Valuta spese = Valuta::daGrezzo(g.bounded(0, 100000));
        // With few decimals the residual can carry finer digits than an instalment is rounded to,
        // and the sum must still match exactly, without a tolerance.
        const int decimali = g.bounded(0, 5);
        Valuta somma;
        for (const auto &r : CalcolaRate(t, {}, {}, residuo, iva, spese, decimali, QDate(2024, 1, 1)))
            somma += r.importo;
        ASSERT_EQ(somma, residuo) << i;
    }
}

class Scadenze : public DbTest
{
protected:
    // Terms with 30 days to the first instalment, 30 between instalments, and dates moved to the
    // month end.
    void pagamento(const char *codice, const char *tipo, int rate, const char *primaRata = "NO")
    {
        inserisci(db,
                  QStringLiteral("Pagamenti"),
                  QStringLiteral("Codice Pagamento"),
                  QString::fromLatin1(codice),
                  {{QStringLiteral("Tipo Pagamento"), QString::fromLatin1(tipo)},
                   {QStringLiteral("Numero Rate"), rate},
                   {QStringLiteral("Numero Giorni Inizio Scadenza"), 30},
                   {QStringLiteral("Periodicità"), 30},
                   {QStringLiteral("Flag Inizio Scadenza"), QStringLiteral("FM")},
                   {QStringLiteral("Flag prima rata"), QString::fromLatin1(primaRata)}});
    }
    // A document of 15 January 2024 for the customer of SetUp. The blanks around the series are
    // deliberate: the stored rows are expected to hold a plain "A".
    DocumentoScadenze documento(const char *totale, const char *pagamento)
    {
        DocumentoScadenze d;
        d.codiceCliFor = QStringLiteral("000001");
        d.data = QDate(2024, 1, 15);
        d.numero = 12;
        d.serie = QStringLiteral(" A ");
        d.totale = euro(totale);
        d.valuta = QStringLiteral("01");
        d.codicePagamento = QString::fromLatin1(pagamento);
        return d;
    }
    void SetUp() override
    {
        DbTest::SetUp();
        // Returning from the base SetUp does not stop this one, so a skipped or failed start must
        // end here before the inserts.
        if (IsSkipped() || HasFatalFailure())
            return;
        inserisci(db,
                  QStringLiteral("Valute"),
                  QStringLiteral("Codice Valuta"),
                  QStringLiteral("01"),
                  {{QStringLiteral("Numero decimali valuta"), 2}});
        inserisci(db,
                  QStringLiteral("Anagrafica Clienti"),
                  QStringLiteral("Codice Cliente"),
                  QStringLiteral("000001"),
                  {{QStringLiteral("Ragione Sociale"), QStringLiteral("Rossi Srl")},
                   {QStringLiteral("Codice banca"), QStringLiteral("03069")},
                   {QStringLiteral("1 Mese Escluso"), 8},
                   {QStringLiteral("Scadenza al"), 10}});
        // A single stamp band: receipts up to 1000 carry 2.00, which is where the stamp on the
        // "RB" rows comes from.
        inserisci(db,
                  QStringLiteral("Importi Fissi"),
                  QStringLiteral("Fino a 1"),
                  euro("1000").perDb(),
                  {{QStringLiteral("Importo 1"), euro("2").perDb()}});
    }
    // Turns the due-date table into one line of text per row, in numbering order, so a whole
    // schedule can be compared at once. An empty note leaves a trailing blank, which the expected
    // strings include. The query uses EXPECT_TRUE because a fatal assertion cannot be used in a
    // function that returns a value.
    QStringList righe()
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Scadenziario\" ORDER BY \"Numero Progressivo\""), {}));
        QStringList s;
        // The number is filled in first; the other eight values go in through one multi-argument
        // arg call, so a percent sign inside a name or note is not taken for a placeholder.
        while (q.next())
            s << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                     .arg(q.intero(QStringLiteral("Numero Progressivo")))
                     .arg(q.data(QStringLiteral("Data Scadenza")).toString(QStringLiteral("dd/MM/yyyy")),
                          q.testo(QStringLiteral("Tipo di Effetto")),
                          q.valuta(QStringLiteral("Importo Scadenza")).testo(2),
                          q.valuta(QStringLiteral("Importo Pagato")).testo(2),
                          q.valuta(QStringLiteral("Importo Bollo")).testo(2),
                          q.testo(QStringLiteral("Serie")),
                          q.testo(QStringLiteral("Ragione Sociale")),
                          q.testo(QStringLiteral("NOTE")));
        return s;
    }
};

TEST_P(Scadenze, RigheSaldateERateNumerate)
{
    pagamento("R3", "RB", 3);
    auto d = documento("1300", "R3");
    d.acconto = euro("100");
    d.ritenuta1 = euro("50");
    // Deposit and withholding are taken off first, 1300 - 100 - 50 = 1150, and are written as rows
    // already paid in full on the document's date.
    ASSERT_TRUE(GeneraScadenzeDocumento(db, d, 9));
    // 1150 in three: 383.34, 383.33, 383.33, each at a month end with a 2.00 receipt stamp.
    EXPECT_EQ(righe(),
              QStringList({"1 15/01/2024 CO 100.00 100.00 0.00 A Rossi Srl Rilevaz. acconto",
                           "2 15/01/2024 RD 50.00 50.00 0.00 A Rossi Srl Rilevaz. ritenuta 1",
                           "3 29/02/2024 RB 383.34 0.00 2.00 A Rossi Srl ",
                           "4 31/03/2024 RB 383.33 0.00 2.00 A Rossi Srl ",
                           "5 30/04/2024 RB 383.33 0.00 2.00 A Rossi Srl "}));
    // The counter ends on the last number used, counting the two paid rows as well.
    EXPECT_EQ(leggiUno(db, QStringLiteral("SELECT \"Progressivo\" FROM \"Progressivi Scadenze\"")).toInt(), 5);
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

TEST_P(Scadenze, AccontoCheSaldaTuttoETerminiMancanti)
{
    pagamento("R2", "BO", 2);
    auto d = documento("100", "R2");
    d.acconto = euro("100");
    ASSERT_TRUE(GeneraScadenzeDocumento(db, d));
    // One deposit row plus two instalments: a residual of zero still produces the rows of the
    // terms, with 0.00 as amount.
    EXPECT_EQ(righe().size(), 3);
    EXPECT_TRUE(righe().at(1).contains(QStringLiteral(" BO 0.00 0.00")));

    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("DELETE FROM \"Scadenziario\""), {}));
    d.codicePagamento = QStringLiteral("XX");
    ASSERT_TRUE(GeneraScadenzeDocumento(db, d));
    // An unknown payment code is no error: the deposit is written without instalments. Its number
    // is 4 although the table was just emptied, since numbers 1 to 3 remain used in the counter.
    EXPECT_EQ(righe(), QStringList({"4 15/01/2024 CO 100.00 100.00 0.00 A Rossi Srl Rilevaz. acconto"}));
}

TEST_P(Scadenze, ProgressivoNonRestaIndietroAlloScadenziario)
{
    EXPECT_EQ(GetNuovoProgressivoScadenze(db), 1);
    ASSERT_TRUE(SalvaProgressivoScadenze(db, 120, 0));
    EXPECT_EQ(GetNuovoProgressivoScadenze(db), 121);
    inserisci(db,
              QStringLiteral("Scadenziario"),
              QStringLiteral("Numero Progressivo"),
              135,
              {{QStringLiteral("Progressivo Distinta"), 7}});
    EXPECT_EQ(GetMaxProgressivoScadenziario(db), 135);
    // The counter says 120 but a row already has 135, so the next number follows the higher of the
    // two.
    EXPECT_EQ(GetNuovoProgressivoScadenze(db), 136);
    EXPECT_EQ(GetNuovoProgressivoDistinta(db), 8);

    // A second connection moves the counter on behind this one's back.
    DatabaseAzienda altro;
    ASSERT_TRUE(altro.apri(parametri()));
    // 200 is above both the old counter and row 135, so only a fresh read of the counter while
    // generating can give 201.
    ASSERT_TRUE(SalvaProgressivoScadenze(altro, 200, 0));
    pagamento("R1", "RD", 1);
    ASSERT_TRUE(GeneraScadenzeDocumento(db, documento("10", "R1")));
    EXPECT_TRUE(righe().last().startsWith(QStringLiteral("201 ")));
}

// Terms counted from a different start date with no such date: refused with a warning before
// anything is written (the caller asks for the date); with the date, counted from it.
TEST_P(Scadenze, DataDiversaRichiesta)
{
    inserisci(db,
              QStringLiteral("Pagamenti"),
              QStringLiteral("Codice Pagamento"),
              QStringLiteral("DD1"),
              {{QStringLiteral("Tipo Pagamento"), QStringLiteral("BO")},
               {QStringLiteral("Numero Rate"), 1},
               {QStringLiteral("Numero Giorni Inizio Scadenza"), 30},
               {QStringLiteral("Flag Inizio Scadenza"), QStringLiteral("DD")}});
    auto d = documento("100", "DD1");
    // With a deposit, a refusal that came too late would leave a paid row behind; the empty table
    // checked below rules that out.
    d.acconto = euro("10");
    EXPECT_FALSE(GeneraScadenzeDocumento(db, d));
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Indicare la data diversa di inizio calcolo delle scadenze")});
    EXPECT_TRUE(righe().isEmpty());
    EXPECT_FALSE(leggiUno(db, QStringLiteral("SELECT \"Progressivo\" FROM \"Progressivi Scadenze\"")).isValid());

    d.inizioAlternativo = QDate(2024, 2, 1);
    ASSERT_TRUE(GeneraScadenzeDocumento(db, d));
    // One month from 1 February is 1 March, without a move to the month end as these terms are not
    // "FM". Numbering starts at 1, so the refused attempt used up no number, and the deposit keeps
    // the document's date.
    EXPECT_EQ(righe(),
              QStringList({"1 15/01/2024 CO 10.00 10.00 0.00 A Rossi Srl Rilevaz. acconto",
                           "2 01/03/2024 BO 90.00 0.00 0.00 A Rossi Srl "}));
}

// Two workstations numbering due dates at once in a new company (no counter row yet): the second
// waits for the first's transaction and takes the next number.
TEST_P(Scadenze, DueTransazioniNumeranoInFila)
{
    TransazioneAzienda tr(db);
    ASSERT_TRUE(tr.valida());
    // Taken inside the open transaction, so the counter stays reserved until the commit further
    // down.
    ASSERT_EQ(PrendiProgressivoScadenze(db, 0), 1);
    std::atomic<bool> partito{false};
    // Tells the outcomes apart: -1 if the thread never got a number, -2 if its commit failed. It
    // needs no atomic, because it is read only after the join.
    qint32 secondo = -1;
    std::thread altra([&] {
        partito = true; // opening may itself wait for this transaction (SQLite)
        // A transaction belongs to its connection, so the second workstation needs one of its own.
        // Declared before tr2, it also outlives that transaction.
        DatabaseAzienda altro;
        if (!altro.apri(parametri()))
            return;
        TransazioneAzienda tr2(altro);
        if (!tr2.valida())
            return;
        secondo = PrendiProgressivoScadenze(altro, 0);
        if (!tr2.commit())
            secondo = -2;
    });
    while (!partito)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Time for the other connection to reach its numbering while this transaction is open.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The result is kept and asserted only after the join. A failing ASSERT returns from the test,
    // and destroying a thread that is still joinable would terminate the program.
    const bool confermata = tr.commit();
    altra.join();
    ASSERT_TRUE(confermata);
    EXPECT_EQ(secondo, 2);
    EXPECT_EQ(leggiUno(db, QStringLiteral("SELECT \"Progressivo\" FROM \"Progressivi Scadenze\"")).toInt(), 2);
}

TEST_P(Scadenze, BolliEtichetteEDistinte)
{
    QString banca = QStringLiteral("03069 ");
    QString agenzia = QStringLiteral("12345");
    // Two calls with the same amount, bank and branch share one row whose quantity grows to 2. The
    // third has a zero amount: it succeeds but records nothing, so its 5 is not added. The
    // trailing blank in the bank code is gone in the stored row.
    ASSERT_TRUE(RegistraBolliUtilizzati(db, euro("2"), 1, banca, agenzia, false));
    ASSERT_TRUE(RegistraBolliUtilizzati(db, euro("2"), 1, banca, agenzia, false));
    ASSERT_TRUE(RegistraBolliUtilizzati(db, {}, 5, banca, agenzia, false));
    EXPECT_EQ(leggiUno(db, QStringLiteral("SELECT COUNT(*) FROM \"Bolli utilizzati\"")).toInt(), 1);
    EXPECT_EQ(leggiUno(db,
                       QStringLiteral(
                           "SELECT \"Qta bollo\" FROM \"Bolli utilizzati\" WHERE \"Codice banca\" = '03069'"))
                  .toDouble(),
              2);
    // With the last argument true the stamps are recorded without a bank, and the caller's own
    // variable is cleared too. That is why this call comes after those that need the bank code.
    ASSERT_TRUE(RegistraBolliUtilizzati(db, euro("2"), 3, banca, agenzia, true));
    EXPECT_TRUE(banca.isEmpty());
    EXPECT_EQ(leggiUno(db, QStringLiteral("SELECT \"Qta bollo\" FROM \"Bolli utilizzati\" WHERE \"Codice banca\" = ''"))
                  .toDouble(),
              3);

    EXPECT_EQ(GetDescrizioneBreveTipoPagamento(QStringLiteral("PA")), QStringLiteral("PagoPA"));
    EXPECT_EQ(GetDescrizioneTipoPagamento(QStringLiteral("RB")), QStringLiteral("Ric.Bancaria"));
    EXPECT_EQ(GetDescrizioneBreveTipoPagamento(QStringLiteral("RB")), QStringLiteral("Ric.Banc."));
    // An unknown payment type gives an empty description.
    EXPECT_EQ(GetDescrizioneTipoPagamento(QStringLiteral("XX")), QString());

    EXPECT_FALSE(IsEffettoInDistinta(db, 4));
    inserisci(db,
              QStringLiteral("Distinte Righe"),
              QStringLiteral("Numero Distinta"),
              1,
              {{QStringLiteral("Progressivo Riga"), 1}, {QStringLiteral("Numero Progressivo"), 4}});
    // The lookup goes by the due date's progressive number, 4, and not by the list number or the
    // row number, which are both 1 here.
    EXPECT_TRUE(IsEffettoInDistinta(db, 4));
    EXPECT_FALSE(IsChiudiEffettiEmessi(db));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(Scadenze);

} // namespace
