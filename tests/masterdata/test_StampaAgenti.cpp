/*
 * Checks the query behind the printed list of agents by running it on three stored agents. The
 * fixture stores them, and its helper asks StampaAgenti for SQL text and bound values, executes
 * them and reduces each row to its code and calculation text. The test then compares these lists
 * for several selections and makes sure the web password is not part of the query.
 */
#include "masterdata/StampaAgenti.h"

#include "core/db/Query.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <gtest/gtest.h>

namespace {

class StampaAgentiTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it must be
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Modes A and C have a description; Z has none and must give an empty text, hence the
        // expected "000003:".
        for (const auto &[codice, nome, modo] : {std::tuple{"000001", "Bianchi", "A"},
                                                 std::tuple{"000002", "D'Amico", "C"},
                                                 std::tuple{"000003", "Rossi", "Z"}})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Anagrafica Agenti"),
                                      {{QStringLiteral("Codice Agente"), QString::fromLatin1(codice)},
                                       {QStringLiteral("Ragione Sociale"), QString::fromLatin1(nome)},
                                       {QStringLiteral("Password Web"), QStringLiteral("segreta")},
                                       {QStringLiteral("Calcolo provvigione"), QString::fromLatin1(modo)}}));
    }
    // "code:mode text" of the rows the print would list.
    QStringList righe(const StampaAgenti::Selezione &s)
    {
        // Filled by sql() along with the statement, so both must come from the same call.
        QVariantList valori;
        const QString sql = StampaAgenti::sql(s, valori);
        Query q(db);
        if (!q.esegui(sql, valori))
            return {QStringLiteral("errore")};
        QStringList out;
        while (q.next())
            out << q.testo(QStringLiteral("Codice Agente")) + QLatin1Char(':')
                       + q.testo(QStringLiteral("DesCalcoloProvvigione"));
        return out;
    }
};

TEST_P(StampaAgentiTest, SelezioniOrdineEPasswordMaiStampata)
{
    struct Caso
    {
        StampaAgenti::Selezione s;
        QStringList attese;
    };
    StampaAgenti::Selezione tutti, daCodice, invertito, perNome, conApostrofo;
    daCodice.daCodice = QStringLiteral("000002");
    // Bounds from 000003 to 000001 are not swapped: the list is expected to be empty.
    invertito.daCodice = QStringLiteral("000003");
    invertito.aCodice = QStringLiteral("000001");
    perNome.perRagione = true;
    perNome.daCodice = QStringLiteral("000003"); // the other order's bounds do not count
    // Both name bounds are the same, which selects exactly that agent and shows that limits are
    // inclusive and an apostrophe is harmless.
    conApostrofo.perRagione = true;
    conApostrofo.daRagione = QStringLiteral("D'Amico");
    conApostrofo.aRagione = QStringLiteral("D'Amico");
    const Caso casi[] = {
        {tutti, {"000001:Per articolo", "000002:Per cliente", "000003:"}},
        {daCodice, {"000002:Per cliente", "000003:"}},
        {invertito, {}},
        {perNome, {"000001:Per articolo", "000002:Per cliente", "000003:"}},
        {conApostrofo, {"000002:Per cliente"}},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(righe(c.s), c.attese);
    // Looks at the SQL text itself, since the rows compared above would not reveal an extra
    // column.
    QVariantList valori;
    EXPECT_FALSE(StampaAgenti::sql(tutti, valori).contains(QStringLiteral("Password"), Qt::CaseInsensitive));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaAgentiTest);

} // namespace
