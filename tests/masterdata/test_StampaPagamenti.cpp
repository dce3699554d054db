/*
 * Checks the payments print at two levels: the rows and descriptions its statement returns, and
 * the text of the finished PDF, where the currencies print is checked too. The fixture stores four
 * payments with different flag codes, and both tests select from them by code range. The first
 * test executes the statement directly, while the second prints through the layouts and reads the
 * file back. The second also depends on the company data held in the shared session, which it sets
 * before printing and clears afterwards.
 */
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "masterdata/StampaPagamenti.h"
#include "support/DbTest.h"
#include "support/Righe.h"
#include "support/StampaPdfProva.h"

#include <gtest/gtest.h>

namespace {

class StampaPagamentiTest : public DbTest
{
protected:
    // A skip or fatal failure in the base SetUp ends only that function, so it has to be tested
    // here before the database is used.
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Each row uses a different value for every flag, so a description taken from the wrong
        // list shows up. Type XX of payment 010 is deliberately without a description.
        const std::tuple<const char *, const char *, const char *, const char *> righe[] = {{"001", "RD", "DF", "NO"},
                                                                                            {"005", "RB", "FM", "CI"},
                                                                                            {"010", "XX", "GF", "SS"},
                                                                                            {"020", "RI", "DD", "IV"}};
        for (const auto &[codice, tipo, inizio, prima] : righe)
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Pagamenti"),
                                      {{QStringLiteral("Codice Pagamento"), QString::fromUtf8(codice)},
                                       {QStringLiteral("Descrizione Pagamento"),
                                        QStringLiteral("Pag. ") + QString::fromUtf8(codice)},
                                       {QStringLiteral("Tipo Pagamento"), QString::fromUtf8(tipo)},
                                       {QStringLiteral("Flag Inizio Scadenza"), QString::fromUtf8(inizio)},
                                       {QStringLiteral("Flag prima rata"), QString::fromUtf8(prima)},
                                       {QStringLiteral("Flag calcolo provvigioni"), QStringLiteral("DS")},
                                       {QStringLiteral("Flag maturazione provvigioni"), QStringLiteral("MA")}}));
    }

    // Code and the four descriptions of each row the print reads.
    QStringList righe(const QString &da, const QString &a)
    {
        const IstruzioneReport i = StampaPagamenti::istruzione(da, a);
        Query q(db);
        QStringList out;
        // A failed statement returns a marker line instead of an empty list, otherwise the cases
        // that expect no rows would pass on an SQL error.
        if (!q.esegui(i.sql, i.valori))
            return {QStringLiteral("errore")};
        while (q.next())
            out << QStringList{q.testo(QStringLiteral("Codice Pagamento")),
                               q.testo(QStringLiteral("DesTipoPagamento")),
                               q.testo(QStringLiteral("DesInizioScadenza")),
                               q.testo(QStringLiteral("DesFlagPrimaRata")),
                               q.testo(QStringLiteral("DesFlagCalcoloProvv")) + QLatin1Char('/')
                                   + q.testo(QStringLiteral("DesFlagMaturazioneProvv"))}
                       .join(QLatin1Char('|'));
        return out;
    }
};

TEST_P(StampaPagamentiTest, IntervalliEDescrizioni)
{
    // The stored codes are traced into text: RD gives "Rimessa diretta", DF "Data fattura", NO
    // "Normale". DS and MA, the same on each payment, give "Data scadenza/Manuale".
    const QString r1 = QStringLiteral("001|Rimessa diretta|Data fattura|Normale|Data scadenza/Manuale");
    const QString r5 = QStringLiteral("005|Ricevuta bancaria|Fine mese|Con IVA|Data scadenza/Manuale");
    // A code outside the list has no description.
    const QString r10 = QStringLiteral("010||Giorno fisso|Solo spese + IVA|Data scadenza/Manuale");
    const QString r20 = QStringLiteral("020|RID|Data diversa|Solo IVA|Data scadenza/Manuale");
    struct Caso
    {
        const char *da;
        const char *a;
        QStringList attese;
    };
    // Both ends are inclusive and an empty one is open: 005 to 010 gives exactly those two
    // payments, and an empty start up to 005 gives 001 and 005.
    const Caso casi[] = {
        {"", "", {r1, r5, r10, r20}},
        {"005", "010", {r5, r10}},
        {"010", "", {r10, r20}},
        {"", "005", {r1, r5}},
        {"020", "001", {}},      // from above to prints nothing
        {"", "' OR 1=1 --", {}}, // a bound value, never SQL
    };
    for (const Caso &c : casi)
        EXPECT_EQ(righe(QString::fromUtf8(c.da), QString::fromUtf8(c.a)), c.attese) << c.da << " - " << c.a;
}

// Both prints through their stored layouts, as the user reads them.
TEST_P(StampaPagamentiTest, StampeNeiLoroLayout)
{
    // Stands in for the choice of the destination and later gives back the text of the PDF, so it
    // must exist before the first print.
    StampaPdfProva finestre;
    Sessione &sessione = Sessione::corrente();
    // The value ends with a blank, yet the heading expected below has a single blank before
    // "P.IVA:".
    sessione.RagioneSocialeInstallazione = QStringLiteral("Ditta Prova Srl ");
    sessione.PartitaIvaInstallazione = QStringLiteral("01234567890");
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Valute"),
                              {{QStringLiteral("Codice Valuta"), QStringLiteral("02")},
                               {QStringLiteral("Descrizione valuta"), QStringLiteral("Dollaro USA")},
                               {QStringLiteral("Cambio"), 1.0875},
                               {QStringLiteral("Data cambio"), QDate(2024, 3, 15)}}));
    // Both prints go to the same path, so the text is read back before the next print starts. A
    // failed print gives an empty string, which makes the checks for expected words fail.
    auto testo = [&](const std::function<bool()> &stampa) {
        finestre.in(cartella() + QStringLiteral("/stampa.pdf"));
        if (!stampa())
            return QString();
        return finestre.testo();
    };
    StampaPagamenti::Selezione s{QStringLiteral("005"), QStringLiteral("010"), QStringLiteral("Pag. 005"), QString()};
    const QString pagamenti = testo([&] { return StampaPagamenti::stampa(db, s, nullptr); });
    const QString valute = testo([&] { return StampaPagamenti::stampaValute(db, nullptr); });
    // The session is shared with other tests, so its values are cleared before the checks; the
    // texts have already been read.
    sessione.RagioneSocialeInstallazione.clear();
    sessione.PartitaIvaInstallazione.clear();

    for (const char *t : {"STAMPA PAGAMENTI",
                          "Elaborato presso: Ditta Prova Srl P.IVA: 01234567890",
                          "Ricevuta bancaria",
                          "Con IVA",
                          "Solo spese + IVA",
                          "Pag. 010"})
        EXPECT_TRUE(pagamenti.contains(QString::fromUtf8(t))) << t;
    // Payments 001 and 020 lie just outside the range 005 to 010 on either side, which shows that
    // the selection reaches the printed page.
    EXPECT_FALSE(pagamenti.contains(QStringLiteral("Pag. 001")));
    EXPECT_FALSE(pagamenti.contains(QStringLiteral("Pag. 020")));
    // The date stored as 2024-03-15 must be printed day first.
    for (const char *t : {"STAMPA VALUTE", "Dollaro USA", "15/03/2024"})
        EXPECT_TRUE(valute.contains(QString::fromUtf8(t))) << t;
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaPagamentiTest);
