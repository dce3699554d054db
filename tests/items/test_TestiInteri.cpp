#include "SupportoArticoli.h"

#include "support/TestiInteri.h"

namespace {

class TestiInteriArticoli : public ArticoliDbTest
{};

// Every master window of the folder shows a row with each text at its column's full width and
// saves it unchanged: no box cuts a stored value.
TEST_P(TestiInteriArticoli, CaricatoESalvatoOgniTestoResta)
{
    // What the windows' rules rewrite in a row of made-up texts, and why.
    const QHash<QString, QStringList> riscritte = {
        // No multiplier: no second unit of measure.
        {QStringLiteral("frmAnagraficaArticoli"), {QStringLiteral("Unità di Misura 2")}},
        // Elements after one with no length are emptied, with their settings.
        {QStringLiteral("frmStrutturaCodici"), {QStringLiteral("*")}},
        // Two-level records: the made-up row is no row of the level the window shows first.
        {QStringLiteral("frmGruppiMerceologici"), {QStringLiteral("*")}},
    };
    const QStringList fatte = verificaTestiInteriDiOgniFinestra(db, {}, riscritte);
    EXPECT_TRUE(fatte.contains(QStringLiteral("frmLineeProdotto"))) << fatte.join(u' ').toStdString();
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(TestiInteriArticoli);

} // namespace
