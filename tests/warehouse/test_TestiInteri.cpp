#include "FinestreMagazzino.h"

#include "support/TestiInteri.h"

namespace {

class TestiInteriMagazzino : public FinestreMagazzino
{};

// Every master window of the folder shows a row with each text at its column's full width and
// saves it unchanged: no box cuts a stored value.
TEST_P(TestiInteriMagazzino, CaricatoESalvatoOgniTestoResta)
{
    // What the windows' rules rewrite in a row of made-up texts: option groups show a stored
    // letter outside their choices as their default option.
    const QHash<QString, QStringList> riscritte = {
        {QStringLiteral("frmCausaliMagazzino"),
         {QStringLiteral("controparte"), QStringLiteral("Prezzo proposto"), QStringLiteral("Funzionamento")}},
    };
    // The layers window opens only on a company with its fiscal year.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Inizio anno fiscale\") VALUES (?)"),
                          {QDate(2024, 1, 1)}));
    const QStringList fatte = verificaTestiInteriDiOgniFinestra(db, {}, riscritte);
    EXPECT_TRUE(fatte.contains(QStringLiteral("frmDepositi"))) << fatte.join(u' ').toStdString();
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(TestiInteriMagazzino);

} // namespace
