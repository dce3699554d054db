/*
 * Checks the statement behind the price list print by running it on a small set of items and
 * prices. The fixture replaces the stored items and prices, then righeStampa asks StampaListini
 * for the text and its values, runs them and turns each row into one string, so a single
 * comparison covers filter, order and discounted price. The checks share one selection that
 * changes step by step, so their order matters.
 */
#include "SupportoArticoli.h"

#include "core/db/Query.h"

#include "items/StampaListini.h"

namespace {

// Items B1 (group 02) and A2 (group 01, obsolete), Z3 (group 01); prices in lists 01, 02, 05.
class StampaPrezziListini : public ArticoliDbTest
{
protected:
    void SetUp() override
    {
        ArticoliDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The tests compare the complete output, so an item or price already there would add rows
        // to it.
        eseguiOk(QStringLiteral("DELETE FROM \"Anagrafica Articoli\""));
        eseguiOk(QStringLiteral("DELETE FROM \"Prezzi Di Listino\""));
        for (const auto &[c, d, g, o] : {std::tuple{"B1", "Bullone", "02", 0},
                                         std::tuple{"A2", "Zeppa", "01", 1},
                                         std::tuple{"Z3", "Anello", "01", 0}})
            eseguiOk(QStringLiteral(
                         "INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\", "
                         "\"Codice Gruppo\", \"Obsoleto\") VALUES (?, ?, ?, ?)"),
                     {QString::fromLatin1(c), QString::fromLatin1(d), QString::fromLatin1(g), o});
        // Missing discounts are stored as NULL and not as 0: in SQL a NULL makes the whole product
        // NULL, so the statement has to handle it for Z3 to keep its 100.
        for (const auto &[c, l, p, s1, s2] : {std::tuple{"B1", "01", QVariant(100.0), QVariant(10.0), QVariant(5.0)},
                                              std::tuple{"A2", "01", QVariant(50.0), QVariant(), QVariant()},
                                              std::tuple{"Z3", "01", QVariant(100.0), QVariant(), QVariant()},
                                              std::tuple{"Z3", "02", QVariant(7.0), QVariant(), QVariant()},
                                              std::tuple{"B1", "05", QVariant(3.0), QVariant(), QVariant()}})
            eseguiOk(QStringLiteral("INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", "
                                    "\"prezzo\", \"Sconto 1\", \"Sconto 2\") VALUES (?, ?, ?, ?, ?)"),
                     {QString::fromLatin1(c), QString::fromLatin1(l), p, s1, s2});
    }
    // "list item discounted-price" of each row printed.
    QStringList righeStampa(StampaListini::Tipo tipo, bool perDescrizione, const StampaListini::Selezione &s)
    {
        // Filled by the call to sql() below; text and values belong together and have to come from
        // the same call.
        QVariantList valori;
        const QString sql = StampaListini::sql(tipo, perDescrizione, s, valori);
        Query q(db);
        QStringList l;
        EXPECT_TRUE(q.esegui(sql, valori)) << sql.toStdString();
        while (q.next())
            l << q.testo(QStringLiteral("Numero Listino")) + QLatin1Char(' ')
                     + q.testo(QStringLiteral("Codice Articolo")) + QLatin1Char(' ')
                     + QString::number(q.numero(QStringLiteral("PrezzoScontato")));
        // QString::number writes a point and drops trailing zeros, so the expected texts read
        // "85.5" and "100".
        return l;
    }
};

TEST_P(StampaPrezziListini, SelezioniEOrdinamenti)
{
    StampaListini::Selezione s;
    // 100 less 10% less 5% is 85,5; no discounts leave the price; the obsolete item is left out.
    EXPECT_EQ(righeStampa(StampaListini::Tipo::Completa, false, s),
              (QStringList{QStringLiteral("01 B1 85.5"),
                           QStringLiteral("01 Z3 100"),
                           QStringLiteral("02 Z3 7"),
                           QStringLiteral("05 B1 3")}));
    // This stays set for the checks that follow. A2 has a price only in list 01, so it is still
    // missing while the lower bound is 02.
    s.includiObsoleti = true;
    s.daListino = QStringLiteral("02");
    EXPECT_EQ(righeStampa(StampaListini::Tipo::Completa, false, s),
              (QStringList{QStringLiteral("02 Z3 7"), QStringLiteral("05 B1 3")}));
    s.daListino.clear();
    s.aListino = QStringLiteral("01");
    // By description the order is Anello, Bullone, Zeppa, the reverse of the order by code, so the
    // two sortings cannot be confused.
    EXPECT_EQ(righeStampa(StampaListini::Tipo::Completa, true, s),
              (QStringList{QStringLiteral("01 Z3 100"), QStringLiteral("01 B1 85.5"), QStringLiteral("01 A2 50")}));
    // Group 01 comes first with A2 and Z3, then group 02 with B1.
    EXPECT_EQ(righeStampa(StampaListini::Tipo::PerGruppo, false, s),
              (QStringList{QStringLiteral("01 A2 50"), QStringLiteral("01 Z3 100"), QStringLiteral("01 B1 85.5")}));
    // A value with an apostrophe is a value, never part of the text.
    s.gruppo = QStringLiteral("0' OR '1'='1");
    EXPECT_TRUE(righeStampa(StampaListini::Tipo::Completa, false, s).isEmpty());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaPrezziListini);

} // namespace
