#include "documents/DescrizioneContratto.h"

#include <gtest/gtest.h>

namespace {

TEST(DescrizioneContratto, SegnapostiDellaRata)
{
    const QDate marzo(2024, 3, 15);
    EXPECT_EQ(EspandiDescrizioneContratto(QStringLiteral("Canone %t"), marzo, 4),
              QStringLiteral("Canone gennaio 2024, febbraio 2024, marzo 2024"));
    // A two-month instalment across the year, the day and the month's name; an unknown or
    // final "%" stays.
    EXPECT_EQ(EspandiDescrizioneContratto(QStringLiteral("%t al %g %m %a 10%x %"), QDate(2025, 1, 5), 3),
              QStringLiteral("dicembre 2024, gennaio 2025 al 05 gennaio 2025 10%x %"));
    EXPECT_EQ(EspandiDescrizioneContratto(QStringLiteral("%t"), marzo, 7), QStringLiteral("marzo 2024"));
}

TEST(DescrizioneContratto, RigheDiTrentaConIlPrezzo)
{
    // 70 characters: three rows, broken after the last blank of each piece.
    const QString testo = QStringLiteral("Assistenza tecnica programmata sugli impianti di climatizzazione sede.");
    ASSERT_EQ(testo.size(), 70);
    const auto primo = RigheDescrizioneContratto(testo, QDate(2024, 3, 15), 2, false, false);
    ASSERT_EQ(primo.size(), 3);
    EXPECT_EQ(primo.at(0).testo, QStringLiteral("Assistenza tecnica            "));
    EXPECT_EQ(primo.at(1).testo, QStringLiteral("programmata sugli impianti di "));
    EXPECT_EQ(primo.at(2).testo, QStringLiteral("climatizzazione sede."));
    EXPECT_TRUE(primo.at(0).prezzo);
    EXPECT_FALSE(primo.at(2).prezzo);
    const auto ultimo = RigheDescrizioneContratto(testo, QDate(2024, 3, 15), 2, true, false);
    EXPECT_TRUE(ultimo.at(2).prezzo);
    EXPECT_FALSE(ultimo.at(0).prezzo);
    // Quantity 0: descriptive rows only; no description: no row.
    for (const auto &r : RigheDescrizioneContratto(testo, QDate(2024, 3, 15), 2, false, true))
        EXPECT_FALSE(r.prezzo);
    EXPECT_TRUE(RigheDescrizioneContratto(QString(), QDate(2024, 3, 15), 2, false, false).isEmpty());
    // A word longer than a row is cut hard; line breaks are blanks.
    EXPECT_EQ(TestoADimensione(QStringLiteral("ABCDEFGHIJKL\r\nMN"), 5),
              QStringLiteral("ABCDEFGHIJKL  MN").left(5) + QStringLiteral("FGHIJ") + QStringLiteral("KL   ")
                  + QStringLiteral("MN"));
}

} // namespace
