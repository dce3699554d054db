/*
 * Tests the daily history of exchange rates: listing the currencies, saving and loading a day,
 * deleting it, and checking a rate as typed. Rates go in as text with a decimal comma and are
 * checked as numbers with a query of the fixture's own, so an error shared by saving and loading
 * would not stay hidden. Saving a day that already has rows may depend on the user's answer, which
 * the tests prepare beforehand.
 */
#include "core/db/Query.h"
#include "masterdata/StoricoCambi.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <gtest/gtest.h>

namespace {

class StoricoCambiTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The currencies are inserted out of code order, 02 before 01, so a list in insertion
        // order would fail the first test.
        for (const auto &[codice, simbolo, descrizione] :
             {std::tuple{"02", "$", "Dollaro USA"}, std::tuple{"01", "EUR", "Euro"}, std::tuple{"03", "£", "Sterlina"}})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Valute"),
                                      {{QStringLiteral("Codice Valuta"), QString::fromUtf8(codice)},
                                       {QStringLiteral("Simbolo valuta"), QString::fromUtf8(simbolo)},
                                       {QStringLiteral("Descrizione valuta"), QString::fromUtf8(descrizione)}}));
    }

    // An empty result means that there is no row, which is different from a stored rate of 0.
    std::optional<double> cambio(const QDate &d, const QString &codice)
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"Cambio\" FROM \"Storico cambi\" WHERE \"Data di cambio\" = ? AND "
                                     "\"Codice Valuta\" = ?"),
                      {d, codice})
            || !q.next())
            return std::nullopt;
        return q.valore(0).toDouble();
    }
};

TEST_P(StoricoCambiTest, ValuteInOrdineDiCodice)
{
    StoricoCambi s(db);
    const auto v = s.valute();
    // The result is optional, so it has to be checked before the list is read.
    ASSERT_TRUE(v);
    ASSERT_EQ(v->size(), 3);
    EXPECT_EQ(v->at(0).codice, QStringLiteral("01"));
    EXPECT_EQ(v->at(1).simbolo, QStringLiteral("$"));
    EXPECT_EQ(v->at(2).descrizione, QStringLiteral("Sterlina"));
}

// Every currency gets a row for the day, an empty rate as 0; a second save rewrites them.
TEST_P(StoricoCambiTest, SalvaUnaRigaPerValuta)
{
    StoricoCambi s(db);
    const QDate giorno(2024, 3, 15);
    ASSERT_EQ(s.salva(giorno,
                      {{QStringLiteral("01"), QStringLiteral("1")},
                       {QStringLiteral("02"), QStringLiteral("1,0875")},
                       {QStringLiteral("03"), QString()}},
                      7),
              StoricoCambi::Esito::Salvato);
    // Three rows for three currencies, including 03, whose rate was left empty.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Storico cambi")), 3);
    EXPECT_DOUBLE_EQ(cambio(giorno, QStringLiteral("02")).value_or(-1), 1.0875);
    // The fallback of -1 makes a missing row fail here, where a fallback of 0 would hide it.
    EXPECT_DOUBLE_EQ(cambio(giorno, QStringLiteral("03")).value_or(-1), 0.0);

    // This save passes the same last argument, 7, as the first, and no answer is prepared for a
    // question. The overwriting test below uses 1 and then 2.
    ASSERT_EQ(s.salva(giorno,
                      {{QStringLiteral("01"), QStringLiteral("1")},
                       {QStringLiteral("02"), QStringLiteral("-1,5")},
                       {QStringLiteral("03"), QStringLiteral("0,86")}},
                      7),
              StoricoCambi::Esito::Salvato);
    // Still three: the second save replaced the day's rows instead of adding others.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Storico cambi")), 3);
    EXPECT_DOUBLE_EQ(cambio(giorno, QStringLiteral("02")).value_or(0), -1.5);

    const auto letti = s.carica(giorno, {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}, 7);
    ASSERT_TRUE(letti);
    EXPECT_DOUBLE_EQ(letti->value(QStringLiteral("03")).toDouble(), 0.86);
    // A day without rows loads as an empty set, not as a failure.
    EXPECT_TRUE(s.carica(giorno.addDays(1), {QStringLiteral("01")}, 7)->isEmpty());
    EXPECT_EQ(s.primaData(), giorno);
    EXPECT_EQ(s.ultimaData(), giorno);
}

// A day saved by another window is overwritten only with the user's consent; declining
// writes none of the day's rows.
TEST_P(StoricoCambiTest, SovrascritturaRifiutataNonScriveNulla)
{
    StoricoCambi s(db);
    const QDate giorno(2024, 1, 2);
    ASSERT_EQ(s.salva(giorno,
                      {{QStringLiteral("01"), QStringLiteral("1")}, {QStringLiteral("02"), QStringLiteral("1,1")}},
                      1),
              StoricoCambi::Esito::Salvato);
    // The question comes up inside salva, so the answer has to be ready before the call.
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_EQ(s.salva(giorno,
                      {{QStringLiteral("01"), QStringLiteral("2")}, {QStringLiteral("02"), QStringLiteral("2,2")}},
                      2),
              StoricoCambi::Esito::Rinunciato);
    // Both currencies are checked, because a refusal noticed after the first row had been written
    // would leave the day half changed.
    EXPECT_DOUBLE_EQ(cambio(giorno, QStringLiteral("01")).value_or(0), 1.0);
    EXPECT_DOUBLE_EQ(cambio(giorno, QStringLiteral("02")).value_or(0), 1.1);

    avvisi.rispondi(Avvisi::Risposta::Si);
    EXPECT_EQ(s.salva(giorno,
                      {{QStringLiteral("01"), QStringLiteral("2")}, {QStringLiteral("02"), QStringLiteral("2,2")}},
                      2),
              StoricoCambi::Esito::Salvato);
    EXPECT_DOUBLE_EQ(cambio(giorno, QStringLiteral("02")).value_or(0), 2.2);
}

TEST_P(StoricoCambiTest, EliminaSoloIlGiorno)
{
    StoricoCambi s(db);
    // Two neighbouring days on either side of a year's end, with two rows each: deleting the first
    // must leave two of the four.
    const QDate a(2023, 12, 31), b(2024, 1, 1);
    for (const QDate &d : {a, b})
        ASSERT_EQ(s.salva(d,
                          {{QStringLiteral("01"), QStringLiteral("1")}, {QStringLiteral("02"), QStringLiteral("1,1")}},
                          1),
                  StoricoCambi::Esito::Salvato);
    ASSERT_TRUE(s.eliminaGiorno(a));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Storico cambi")), 2);
    EXPECT_FALSE(cambio(a, QStringLiteral("01")));
    // The first date moves on to the remaining day once the earlier one is deleted.
    EXPECT_EQ(s.primaData(), b);
}

TEST_P(StoricoCambiTest, CambioValido)
{
    // Empty text is valid because salva stores it as 0. Otherwise a rate may start with a minus
    // and hold one comma.
    for (const char *t : {"", "1", "1,2", "-0,5", "1936,27"})
        EXPECT_TRUE(StoricoCambi::cambioValido(QString::fromUtf8(t))) << t;
    // Refused are a second comma, a minus that is not in front, and a sign or comma without
    // digits.
    for (const char *t : {"1,2,3", "-", "1-2", ","})
        EXPECT_FALSE(StoricoCambi::cambioValido(QString::fromUtf8(t))) << t;
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(StoricoCambiTest);
