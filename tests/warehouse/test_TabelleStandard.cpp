/*
 * Checks the standard warehouse rows that TabelleStandardMagazzino writes, one deposit and eight
 * movement reasons, and then the head-office deposit given to reasons that lack one. Each test
 * first puts rows of its own in the tables, runs the library call and reads the result back
 * through uno() and deposito(). The order matters: the rows inserted beforehand are what show that
 * a load leaves the company's own data as it was.
 */
#include "warehouse/TabelleStandardMagazzino.h"

#include "core/db/Query.h"
#include "support/DbTest.h"

#include <gtest/gtest.h>

namespace {

class TabelleStandard : public DbTest
{
protected:
    // Gives the first column of the first row. A failed query and an empty result both give an
    // invalid QVariant, which reads as 0 through toInt() and as an empty string through
    // toString().
    QVariant uno(const QString &sql, const QVariantList &valori = {})
    {
        Query q(db);
        if (!q.esegui(sql, valori) || !q.next())
            return {};
        return q.valore(0);
    }
    QString deposito(const QString &causale)
    {
        return uno(QStringLiteral("SELECT \"Deposito\" FROM \"Causali di Magazzino\" WHERE \"Codice Causale\" = ?"),
                   {causale})
            .toString();
    }
};

TEST_P(TabelleStandard, SedeECausaliStandardUnaVoltaSola)
{
    // A reason of the company's own under a standard code keeps its row.
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", "
                                         "\"Descrizione Causale\", \"Deposito\") VALUES ('131', 'Nostra', '000002')")));
    // The second pass must find everything in place and add nothing, so both counts stay the same.
    for (int volta = 0; volta < 2; ++volta) {
        ASSERT_TRUE(TabelleStandardMagazzino::AllineaDatiMagazzino(db)) << volta;
        EXPECT_EQ(uno(QStringLiteral("SELECT COUNT(*) FROM \"Depositi\"")).toInt(), 1);
        // The eight include the '131' inserted above, so the first pass adds seven.
        EXPECT_EQ(uno(QStringLiteral("SELECT COUNT(*) FROM \"Causali di Magazzino\"")).toInt(), 8);
    }
    EXPECT_EQ(uno(QStringLiteral("SELECT \"descrizione\" FROM \"Depositi\" WHERE \"Deposito\" = '000001'")).toString(),
              QStringLiteral("SEDE"));
    // No WHERE is needed here, since the count has shown a single deposit.
    EXPECT_EQ(uno(QStringLiteral("SELECT \"Codice Nazione\" FROM \"Depositi\"")).toString(), QStringLiteral("IT"));
    EXPECT_EQ(uno(QStringLiteral("SELECT \"Proprietà merce\" FROM \"Depositi\"")).toInt(), 1);
    EXPECT_EQ(uno(QStringLiteral("SELECT \"Descrizione Causale\" FROM \"Causali di Magazzino\" "
                                 "WHERE \"Codice Causale\" = '131'"))
                  .toString(),
              QStringLiteral("Nostra"));
    EXPECT_EQ(deposito(QStringLiteral("131")), QStringLiteral("000002"));
    // Each standard reason names its e-invoice type: 130 is TD16 (8), 134 TD20 (7), 137 TD23 (14).
    struct Caso
    {
        const char *codice;
        int tipo;
    } casi[] = {{"130", 8}, {"134", 7}, {"137", 14}};
    for (const Caso &c : casi) {
        EXPECT_EQ(uno(QStringLiteral(
                          "SELECT \"Tipo fattura\" FROM \"Causali di Magazzino\" WHERE \"Codice Causale\" = ?"),
                      {QString::fromLatin1(c.codice)})
                      .toInt(),
                  c.tipo)
            << c.codice;
        EXPECT_EQ(deposito(QString::fromLatin1(c.codice)), QStringLiteral("000001"));
    }

    // Asked for by the user, a code in use is told and skipped.
    avvisi.azzera();
    ASSERT_TRUE(TabelleStandardMagazzino::CaricaCauMagAutofatture(db, true));
    // All eight codes are in use by now, so each gives one message, and the call still returns
    // true.
    EXPECT_EQ(avvisi.testi().size(), 8);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Impossibile accodare la causale '131', codice già utilizzato")));
}

TEST_P(TabelleStandard, DepositoSedeAlleCausaliSenzaDeposito)
{
    // Rows 002 and 003 form a linked pair and both must stay without a deposit, while 004 keeps
    // the one it has.
    struct Riga
    {
        const char *codice, *deposito;
        int collegato;
        const char *causaleCollegata;
        const char *atteso;
    } righe[] = {
        {"001", nullptr, 0, nullptr, "000001"}, // no deposit: the head office
        {"002", "", 1, "003", ""},              // asks for a linked movement
        {"003", "", 0, nullptr, ""},            // the linked reason of 002
        {"004", "000002", 0, nullptr, "000002"},
    };
    // A nullptr is bound as SQL NULL and "" as an empty string, so 001 and 003 also differ in how
    // the deposit is missing.
    for (const Riga &r : righe)
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Deposito\", "
                                             "\"Movimento Collegato\", \"Causale Collegata\") VALUES (?, ?, ?, ?)"),
                              {QString::fromLatin1(r.codice),
                               r.deposito ? QVariant(QString::fromLatin1(r.deposito)) : QVariant(),
                               r.collegato,
                               r.causaleCollegata ? QVariant(QString::fromLatin1(r.causaleCollegata)) : QVariant()}));
    ASSERT_TRUE(TabelleStandardMagazzino::AssegnaDepositoCausali(db));
    for (const Riga &r : righe)
        EXPECT_EQ(deposito(QString::fromLatin1(r.codice)), QString::fromLatin1(r.atteso)) << r.codice;
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(TabelleStandard);

} // namespace
