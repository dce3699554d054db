/*
 * Checks how a text is cut into description rows of at most 30 characters, comparing the whole
 * list of pieces so that break points and padding both count.
 */
#include "documents/TestoRigheDescrizione.h"

#include <gtest/gtest.h>

namespace {

struct CasoTesto
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char *nome;
    QString testo;
    QStringList righe;
};

class TestoInRighe : public testing::TestWithParam<CasoTesto>
{};

TEST_P(TestoInRighe, PezziDiTrentaCaratteri)
{
    EXPECT_EQ(RigheDescrizioneDaTesto(GetParam().testo), GetParam().righe);
}

// An empty text gives no rows, not one empty row. Without blanks the cut falls at exactly 30, so
// 75 characters give 30, 30 and 15. The last piece is left unpadded.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    TestoInRighe,
    testing::Values(
        CasoTesto{"Vuoto", QString(), {}},
        CasoTesto{"Corto", QStringLiteral("Consegna al piano"), {QStringLiteral("Consegna al piano")}},
        CasoTesto{"SenzaSpazi",
                  QString(75, QLatin1Char('x')),
                  {QString(30, QLatin1Char('x')), QString(30, QLatin1Char('x')), QString(15, QLatin1Char('x'))}},
        // Each piece breaks after its last blank and is padded; line breaks are blanks.
        CasoTesto{"ParoleEACapo",
                  QStringLiteral("Merce consegnata\nal magazzino centrale di Bologna entro venerdi"),
                  {QStringLiteral("Merce consegnata al magazzino "),
                   QStringLiteral("centrale di Bologna entro     "),
                   QStringLiteral("venerdi")}},
        // A blank only in first position does not break the piece.
        CasoTesto{"SpazioIniziale",
                  QLatin1Char(' ') + QString(35, QLatin1Char('y')),
                  {QLatin1Char(' ') + QString(29, QLatin1Char('y')), QString(6, QLatin1Char('y'))}}),
    [](const testing::TestParamInfo<CasoTesto> &i) { return std::string(i.param.nome); });

} // namespace
