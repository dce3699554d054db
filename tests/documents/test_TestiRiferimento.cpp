#include "support/DbTest.h"

#include "documents/DocumentiDaImpegni.h"
#include "documents/FattureDaDdt.h"

namespace {

class TestiRiferimentoTest : public DbTest
{};

// The date of the source as dd/mm/yy; a text that is no date is kept: trimmed in a commitment's reference, as read
// in a DDT's.
TEST_P(TestiRiferimentoTest, DataDellaSorgenteBreveOppureComeScritta)
{
    struct Caso
    {
        const char *data;
        const char *impegno;
        const char *ddt;
    } casi[] = {
        {" 05/03/2025 ", "Impegno n.7/B del 05/03/25", "Da D.d.T. n.7/B del 05/03/25"},
        {" 31/02/2025 ", "Impegno n.7/B del 31/02/2025", "Da D.d.T. n.7/B del  31/02/2025 "},
        {"", "Impegno n.7/B del ", "Da D.d.T. n.7/B del "},
    };
    for (const Caso &c : casi) {
        const QString data = QString::fromUtf8(c.data);
        EXPECT_EQ(TestoRiferimentoImpegno(db, QStringLiteral(" 7"), QStringLiteral("B"), data),
                  QString::fromUtf8(c.impegno));
        EXPECT_EQ(TestoRiferimentoDdt(db, QStringLiteral(" 7"), QStringLiteral("B"), data), QString::fromUtf8(c.ddt));
    }
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(TestiRiferimentoTest);

} // namespace
