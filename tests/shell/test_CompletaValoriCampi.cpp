#include "core/db/ControlloIstruzioni.h"
#include "core/db/Query.h"
#include "shell/ConversioneArchivi.h"
#include "support/DbTest.h"

namespace {

class CompletaValoriTest : public DbTest
{
protected:
    int conta(const QString &sql)
    {
        Query q(db);
        return q.esegui(sql, {}) && q.next() ? q.valore(0).toInt() : -1;
    }
};

// Stock rows without a lot keep the empty lot: the fix-up writes an empty text, never Null (the
// column refuses it), so no statement fails and no stock rebuild is asked for.
TEST_P(CompletaValoriTest, LottoVuotoRestaVuotoSenzaErrori)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Contabile Articoli\"")));
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", "
                                         "\"Lotto\") VALUES ('000001', 'A1', ''), ('000001', 'A2', 'L1')")));
    const quint64 prima = IstruzioniFallite();
    EXPECT_TRUE(CompletaValoriCampi(db, QStringLiteral("Contabile Articoli")));
    EXPECT_EQ(IstruzioniFallite(), prima) << db.ultimoErrore().descrizione.toStdString();
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'/').toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Contabile Articoli\" WHERE \"Lotto\" = ''")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Contabile Articoli\" WHERE \"Lotto\" = 'L1'")), 1);
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(CompletaValoriTest);
