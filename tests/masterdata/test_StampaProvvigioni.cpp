/*
 * Follows agents' commissions from the stored rows to the settled state and the printed statement.
 * The fixture fills headers and instalments, then elabora copies the selected ones into work
 * tables kept per workstation; a definitive run also marks them as settled and raises the agent's
 * running totals. The tests read those tables back with their own queries rather than through the
 * class. Runs on the same data build on each other, so the order of the calls inside a test
 * matters. The arithmetic of the totals is tested separately, without a database.
 */
#include "masterdata/StampaProvvigioni.h"

#include "core/Sessione.h"
#include "core/db/Query.h"
#include "support/DbTest.h"
#include "support/Righe.h"
#include "support/StampaPdfProva.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using S = StampaProvvigioni;

// Takes the day first, then the month: g(10, 3) is midnight of 10 March 2026.
QDateTime g(int d, int m)
{
    return QDateTime(QDate(2026, m, d), QTime(0, 0));
}

// A month of commissions: agent 000001 (VAT 22%, withholding 23% on half, Enasarco 8.5%) with
// an invoice of two instalments (one in April), a credit note and a row not yet accrued; agent
// 000002, missing from the agents, with one invoice; a row without due date.
class StatoProvvigioni : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The session outlives the test, so its number of decimals is kept here and put back in
        // TearDown. The amounts below are expected with two.
        m_decimali = Sessione::corrente().azienda.DecimaliImporti;
        Sessione::corrente().azienda.DecimaliImporti = 2;
        // The running totals start at 100 and 5 rather than zero, so a run that replaced them
        // instead of adding to them would be noticed.
        ASSERT_TRUE(
            inserisciRiga(db,
                          QStringLiteral("Anagrafica Agenti"),
                          {{QStringLiteral("Codice Agente"), QStringLiteral("000001")},
                           {QStringLiteral("Ragione Sociale"), QStringLiteral("Rossi Agenzia")},
                           {QStringLiteral("Codice IVA"), QStringLiteral("022")},
                           {QStringLiteral("Aliquota"), 22.0},
                           {QStringLiteral("Perc Ritenuta"), 23.0},
                           {QStringLiteral("Perc Imponibile Ritenuta"), 50.0},
                           {QStringLiteral("Perc Enasarco"), 8.5},
                           {QStringLiteral("Imponibile provvigioni"), QVariant::fromValue(Valuta::daIntero(100))},
                           {QStringLiteral("Provvigioni maturate"), QVariant::fromValue(Valuta::daIntero(5))}}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Clienti"),
                                  {{QStringLiteral("Codice Cliente"), QStringLiteral("000050")},
                                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Cliente Uno")}}));
        // Commission 1 has one instalment in March and one in April; a selection on March must
        // take 50 and leave the accrued 25 alone.
        testata(1, "000001", "F", 1, g(10, 3));
        riga(1, 0, g(15, 3), 1000, 50, true);
        riga(1, 1, g(15, 4), 500, 25, true);
        // The credit note, type N, is stored with positive amounts. The minus sign appears during
        // the run, where 10 becomes -10.
        testata(2, "000001", "N", 2, g(12, 3));
        riga(2, 0, g(20, 3), 200, 10, true);
        // Row 0 is due in March but not accrued. Row 1 is accrued but has a null due date, so a
        // range of due dates does not pick it up.
        testata(3, "000001", "F", 3, g(14, 3));
        riga(3, 0, g(25, 3), 300, 15, false);
        riga(3, 1, QVariant(), 80, 4, true);
        // This instalment is due on 31 March, the last day of the selection, and so proves that
        // the upper end is inclusive. Agent 000002 gets no row among the agents.
        testata(4, "000002", "F", 4, g(16, 3));
        riga(4, 0, g(31, 3), 400, 40, true);
    }
    void TearDown() override
    {
        Sessione::corrente().azienda.DecimaliImporti = m_decimali;
        DbTest::TearDown();
    }
    // Writes the header that riga refers to through the same number n. It returns void because
    // ASSERT_TRUE can be used only in a void function.
    void testata(int n, const char *agente, const char *tipo, int doc, const QVariant &data)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Provvigioni Testate"),
                                  {{QStringLiteral("Numero Provvigione"), n},
                                   {QStringLiteral("Codice Agente"), QString::fromLatin1(agente)},
                                   {QStringLiteral("Tipo documento"), QString::fromLatin1(tipo)},
                                   {QStringLiteral("Numero Doc"), doc},
                                   {QStringLiteral("Serie Doc"), QString()},
                                   {QStringLiteral("Data Documento"), data},
                                   {QStringLiteral("Codice Cliente"), QStringLiteral("000050")}}));
    }
    // The due date is a QVariant so that a null can be stored. Each instalment starts unsettled,
    // with Stampata at 0, which is what stampate counts from.
    void riga(int n, int r, const QVariant &scadenza, int imponibile, int provvigione, bool maturata)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Provvigioni Righe"),
                                  {{QStringLiteral("Numero Provvigione"), n},
                                   {QStringLiteral("Numero Riga"), r},
                                   {QStringLiteral("Data Scadenza"), scadenza},
                                   {QStringLiteral("Imponibile"), QVariant::fromValue(Valuta::daIntero(imponibile))},
                                   {QStringLiteral("Provvigione"), QVariant::fromValue(Valuta::daIntero(provvigione))},
                                   {QStringLiteral("Tipo di Pagamento"), QStringLiteral("RB")},
                                   {QStringLiteral("Maturata"), maturata ? 1 : 0},
                                   {QStringLiteral("Stampata"), 0}}));
    }
    // Selects by due date from the first to the last day of March. Agents and document dates stay
    // unset, and accrual is unrestricted unless the caller asks otherwise.
    S::Selezione marzo(S::Tipo tipo, S::Maturazione m = S::Maturazione::Tutte)
    {
        S::Selezione s;
        s.daScadenza = QDate(2026, 3, 1);
        s.aScadenza = QDate(2026, 3, 31);
        s.tipo = tipo;
        s.maturazione = m;
        return s;
    }
    // The work rows of this workstation: "agent:commission" in print order.
    QStringList lavoro()
    {
        Query q(db);
        QStringList out;
        // The workstation name is fixed to PC1, so a test that runs elabora under another name
        // would see an empty list here.
        if (!q.esegui(QStringLiteral("SELECT \"Codice Agente\", \"Numero Provvigione\", \"Provvigione\" FROM "
                                     "\"Elaborazione provvigioni agenti\" WHERE \"ClientName\" = 'PC1' ORDER BY "
                                     "\"Codice Agente\", \"Numero Provvigione\", \"Numero Riga\""),
                      {}))
            return {QStringLiteral("errore")};
        // A line reads agent/commission number:amount, for example "000001/2:-10". Converting the
        // amount to double drops trailing zeros, which is why 50.00 shows as 50.
        while (q.next())
            out << QStringLiteral("%1/%2:%3")
                       .arg(q.testo(QStringLiteral("Codice Agente")))
                       .arg(q.intero(QStringLiteral("Numero Provvigione")))
                       .arg(q.valuta(QStringLiteral("Provvigione")).toDouble());
        return out;
    }
    // Gives the taxable total and the accrued commission of the agent. A failed query or a missing
    // agent gives -1 for both, which no test expects.
    std::pair<double, double> maturati(const char *agente)
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"Imponibile provvigioni\", \"Provvigioni maturate\" FROM "
                                     "\"Anagrafica Agenti\" WHERE \"Codice Agente\" = ?"),
                      {QString::fromLatin1(agente)})
            || !q.next())
            return {-1, -1};
        return {q.valuta(QStringLiteral("Imponibile provvigioni")).toDouble(),
                q.valuta(QStringLiteral("Provvigioni maturate")).toDouble()};
    }
    // Counts over the whole table, whatever the agent, month or workstation, so a row marked
    // outside the selection is noticed too.
    int stampate() { return contaRighe(db, QStringLiteral("Provvigioni Righe"), QStringLiteral("\"Stampata\" <> 0")); }

    // While no file is set here, the choice of the destination counts as cancelled.
    StampaPdfProva finestre;
    int m_decimali = 0;
};

TEST(StampaProvvigioniCalcolo, TotaliDiUnAgente)
{
    // The six inputs stand in the order in which calcola takes them, and the expected totals
    // follow as VAT, withholding base, withholding, Enasarco and net.
    struct Caso
    {
        double p, a, b, r, e, massimale;
        S::Totali atteso;
    };
    // In the first case VAT is 220, the withholding base is 500 and 23% of it is 115. Enasarco
    // would be 85 but stops at 50, so the net is 1000 + 220 - 115 - 50 = 1055. With a ceiling of
    // 100 the full 85 is taken and the net is 1020. In the last case subtracting -10 from -100
    // gives -90.
    const Caso casi[] = {
        // 1000 at 22% VAT, withholding 23% on 50%, Enasarco 8.5% capped at 50.
        {1000, 22, 50, 23, 8.5, 50, {220, 500, 115, 50, 1055}},
        {1000, 22, 50, 23, 8.5, 100, {220, 500, 115, 85, 1020}},
        // No ceiling set: a positive Enasarco amount becomes 0, a negative one stays.
        {200, 0, 0, 0, 10, 0, {0, 0, 0, 0, 200}},
        {-100, 0, 0, 0, 10, 0, {0, 0, 0, -10, -90}},
    };
    for (const Caso &c : casi) {
        const S::Totali t = S::calcola(c.p, c.a, c.b, c.r, c.e, c.massimale);
        EXPECT_DOUBLE_EQ(t.iva, c.atteso.iva) << c.p;
        EXPECT_DOUBLE_EQ(t.impRitenuta, c.atteso.impRitenuta) << c.p;
        EXPECT_DOUBLE_EQ(t.ritenuta, c.atteso.ritenuta) << c.p;
        EXPECT_DOUBLE_EQ(t.enasarco, c.atteso.enasarco) << c.p;
        EXPECT_DOUBLE_EQ(t.netto, c.atteso.netto) << c.p;
    }
}

// A trial changes nothing; the definitive run takes the accrued rows of the month once, signs
// the credit note, raises the agent's totals; a second run finds nothing; the reprint lists the
// settled rows and changes nothing either.
TEST_P(StatoProvvigioni, MeseStampatoEDefinitivoUnaVolta)
{
    S s(db);
    ASSERT_TRUE(s.elabora(QStringLiteral("PC1"), marzo(S::Tipo::Prova), 50));
    // With no restriction on accrual the trial also lists commission 3, which is not accrued yet.
    EXPECT_EQ(lavoro(), (QStringList{"000001/1:50", "000001/2:-10", "000001/3:15", "000002/4:40"}));
    EXPECT_EQ(stampate(), 0);
    EXPECT_EQ(maturati("000001"), std::pair(100.0, 5.0));

    ASSERT_TRUE(s.elabora(QStringLiteral("PC1"), marzo(S::Tipo::Definitiva), 50));
    // Agent 000002 is counted although it has no row among the agents.
    EXPECT_EQ(s.agenti(), 2);
    // The selection still asks for every accrual state, yet the 15 not yet accrued drops out: the
    // definitive run settles accrued rows only.
    EXPECT_EQ(lavoro(), (QStringList{"000001/1:50", "000001/2:-10", "000002/4:40"}));
    // One instalment each of commissions 1, 2 and 4 is marked.
    EXPECT_EQ(stampate(), 3);
    // 100 + 1000 - 200 and 5 + 50 - 10.
    EXPECT_EQ(maturati("000001"), std::pair(900.0, 45.0));
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Elaborazione provvigioni agenti totali\" WHERE "
                                            "\"ClientName\" = 'PC1' ORDER BY \"Codice Agente\""),
                             {}));
        // P = 40: VAT 8.8, withholding base 20, withholding 4.6, Enasarco 3.4, net 40.8.
        ASSERT_TRUE(q.next());
        // The totals cover this run alone: 1000 - 200 = 800 taxable and 50 - 10 = 40 commission.
        // The agent's earlier 100 and 5 do not enter them.
        EXPECT_EQ(q.valuta(QStringLiteral("TotaleImponibile")).toDouble(), 800.0);
        EXPECT_EQ(q.valuta(QStringLiteral("TotaleProvvigione")).toDouble(), 40.0);
        EXPECT_NEAR(q.numero(QStringLiteral("IvaProvvigione")), 8.8, 1e-9);
        EXPECT_NEAR(q.numero(QStringLiteral("ImpRitenuta")), 20, 1e-9);
        EXPECT_NEAR(q.numero(QStringLiteral("RitProvvigione")), 4.6, 1e-9);
        EXPECT_NEAR(q.numero(QStringLiteral("EnaProvvigione")), 3.4, 1e-9);
        // 40 + 8.8 - 4.6 - 3.4 = 40.8; the Enasarco amount stays far below the ceiling of 50
        // passed to elabora.
        EXPECT_NEAR(q.numero(QStringLiteral("NettoProvvigione")), 40.8, 1e-9);
        // An agent code with no agent row: no rates, the net is the commission.
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.testo(QStringLiteral("Codice Agente")), QStringLiteral("000002"));
        EXPECT_NEAR(q.numero(QStringLiteral("NettoProvvigione")), 40, 1e-9);
        EXPECT_FALSE(q.next());
    }

    // Finding nothing to settle is a success, not an error. The work rows of the previous run must
    // be gone and the agent count back to 0.
    ASSERT_TRUE(s.elabora(QStringLiteral("PC1"), marzo(S::Tipo::Definitiva), 50));
    EXPECT_EQ(s.agenti(), 0);
    EXPECT_TRUE(lavoro().isEmpty());
    // Had the month been added twice, the totals would read 1700 and 85.
    EXPECT_EQ(maturati("000001"), std::pair(900.0, 45.0));

    ASSERT_TRUE(s.elabora(QStringLiteral("PC1"), marzo(S::Tipo::Ristampa), 50));
    // The reprint finds the same three rows through their settled mark, so it gives the same list
    // as the definitive run.
    EXPECT_EQ(lavoro(), (QStringList{"000001/1:50", "000001/2:-10", "000002/4:40"}));
    EXPECT_EQ(stampate(), 3);
    EXPECT_EQ(maturati("000001"), std::pair(900.0, 45.0));

    // What is left unsettled: the row not yet accrued (and April's).
    ASSERT_TRUE(s.elabora(QStringLiteral("PC1"), marzo(S::Tipo::Prova, S::Maturazione::NonMaturate), 50));
    EXPECT_EQ(lavoro(), QStringList{"000001/3:15"});
}

// Ranges of agents and of document dates; other workstations' rows are left alone.
TEST_P(StatoProvvigioni, SelezioniEPostazioni)
{
    // A row of another workstation, which must survive the three runs made below as PC1.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Elaborazione provvigioni agenti"),
                              {{QStringLiteral("ClientName"), QStringLiteral("PC2")},
                               {QStringLiteral("Codice Agente"), QStringLiteral("000009")}}));
    S s(db);
    S::Selezione x = marzo(S::Tipo::Prova);
    x.daAgente = QStringLiteral("000002");
    ASSERT_TRUE(s.elabora(QStringLiteral("PC1"), x, 0));
    EXPECT_EQ(lavoro(), QStringList{"000002/4:40"});
    // The selection is rebuilt so that the lower agent limit set above does not carry over.
    x = marzo(S::Tipo::Prova);
    x.aAgente = QStringLiteral("000001");
    // The documents of agent 000001 are dated 10, 12 and 14 March, so this range leaves the credit
    // note alone. Its date is the upper end, which is therefore inclusive.
    x.daDocumento = QDate(2026, 3, 11);
    x.aDocumento = QDate(2026, 3, 12);
    ASSERT_TRUE(s.elabora(QStringLiteral("PC1"), x, 0));
    EXPECT_EQ(lavoro(), QStringList{"000001/2:-10"});
    // The definitive run ignores the document dates.
    x.tipo = S::Tipo::Definitiva;
    ASSERT_TRUE(s.elabora(QStringLiteral("PC1"), x, 0));
    // Commission 1 is back although its document date of 10 March is outside the range. The limit
    // on agents still holds, so 000002 stays out.
    EXPECT_EQ(lavoro(), (QStringList{"000001/1:50", "000001/2:-10"}));
    EXPECT_EQ(contaRighe(db,
                         QStringLiteral("Elaborazione provvigioni agenti"),
                         QStringLiteral("\"ClientName\" = 'PC2'")),
              1);
}

// A failure half way leaves nothing settled: rows, agents and work tables as they were.
TEST_P(StatoProvvigioni, ErroreNonLasciaNullaAMeta)
{
    S s(db);
    // The trial leaves four work rows, so the test can tell whether the failed run gives them
    // back.
    ASSERT_TRUE(s.elabora(QStringLiteral("PC1"), marzo(S::Tipo::Prova), 50));
    // The totals cannot be written: the first agent's rows are marked before that fails.
    ASSERT_TRUE(db.esegui(QStringLiteral("DROP TABLE \"Elaborazione provvigioni agenti totali\"")));
    // The replacement table keeps only ClientName: a statement that filters on that column still
    // works, while writing the amounts fails.
    ASSERT_TRUE(
        db.esegui(QStringLiteral("CREATE TABLE \"Elaborazione provvigioni agenti totali\" (\"ClientName\" TEXT)")));
    EXPECT_FALSE(s.elabora(QStringLiteral("PC1"), marzo(S::Tipo::Definitiva), 50));
    // The failure must be reported to the user exactly once.
    EXPECT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(stampate(), 0);
    EXPECT_EQ(maturati("000001"), std::pair(100.0, 5.0));
    // Four rows means the trial's list is intact, since a definitive run would have left three.
    EXPECT_EQ(lavoro().size(), 4);
}

// The destination comes first: cancelled, nothing is settled; chosen, the statement is printed
// with the agent's figures.
TEST_P(StatoProvvigioni, DestinazionePrimaDelDefinitivo)
{
    S s(db);
    // No file has been set yet, so this call is the cancelled one. Settling cannot be repeated for
    // the same rows, which is why it must wait for the destination.
    EXPECT_FALSE(s.stampa(QStringLiteral("PC1"), marzo(S::Tipo::Definitiva), 50, true, nullptr));
    EXPECT_EQ(stampate(), 0);
    EXPECT_TRUE(lavoro().isEmpty());

    finestre.file = cartella() + QStringLiteral("/provvigioni.pdf");
    ASSERT_TRUE(s.stampa(QStringLiteral("PC1"), marzo(S::Tipo::Definitiva), 50, true, nullptr));
    EXPECT_EQ(stampate(), 3);
    const QString testo = finestre.testo();
    // "1.000,00" is the taxable amount of the first instalment and "40,80" the net of agent
    // 000001, both with a decimal comma.
    for (const char *atteso :
         {"STAMPA PROVVIGIONI COMPLETA", "Rossi Agenzia", "Cliente Uno", "15/03/2026", "1.000,00", "40,80", "Maturate"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(StatoProvvigioni);

} // namespace
