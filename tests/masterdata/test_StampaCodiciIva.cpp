/*
 * Prints the list of VAT codes to a PDF and checks the text found in it, then checks a print that
 * is cancelled. The fixture's finestre object takes the place of the print window: it holds the
 * output path chosen by the test, counts how often it was shown and reads the PDF back.
 */
#include "masterdata/CodiciIva.h"
#include "masterdata/StampaCodiciIva.h"

#include "core/Sessione.h"
#include "support/DbTest.h"
#include "support/StampaPdfProva.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class StampaIva : public DbTest
{
protected:
    StampaPdfProva finestre;
};

TEST_P(StampaIva, ElencoInPdf)
{
    // Codes are padded to three digits, "001" to "070". The rate 22.0 must appear in the print as
    // "22,00".
    for (int i = 1; i <= 70; ++i)
        ASSERT_TRUE(db.esegui(
            QStringLiteral(
                "INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Descrizione Iva\", \"Aliquota\") VALUES (?, ?, ?)"),
            {QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Aliquota n. %1").arg(i), 22.0}));
    // Only code 001 gets the extra fields, so each of these texts can come from just that row.
    ASSERT_TRUE(
        db.esegui(QStringLiteral("UPDATE \"Codici Iva\" SET \"Descrizione Iva Estesa\" = ?, \"Libero 3\" = ?, "
                                 "\"Codice EDI\" = ?, \"Flag Monte Acquisti\" = 1 WHERE \"Codice IVA\" = '001'"),
                  {QStringLiteral("Estesa della prima"), QStringLiteral("Terzo libero"), QStringLiteral("EDI9")}));
    CodiciIva iva(db);
    // Set before the print, because this is where the PDF goes.
    finestre.file = cartella() + QStringLiteral("/codici.pdf");
    ASSERT_TRUE(StampaCodiciIva::stampa(iva, nullptr));
    EXPECT_EQ(finestre.mostrate, 1);
    ASSERT_TRUE(QFile::exists(finestre.file));
    const QString testo = finestre.testo(false);
    EXPECT_TRUE(testo.contains(QStringLiteral("STAMPA CODICI IVA")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Aliquota n. 70")));
    EXPECT_TRUE(testo.contains(QStringLiteral("22,00")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Pagina 2"))); // 70 rows do not fit one page
    // The columns beyond the first eight.
    for (const auto &t : {QStringLiteral("Estesa della prima"),
                          QStringLiteral("Terzo libero"),
                          QStringLiteral("EDI9"),
                          QStringLiteral("Monte acq."),
                          QStringLiteral("Codici stampati:")})
        EXPECT_TRUE(testo.contains(t)) << t.toStdString();
}

TEST_P(StampaIva, AnnullataNonStampa)
{
    // No output path is set here, which counts as cancelling: the window is still shown once, but
    // stampa returns false.
    CodiciIva iva(db);
    EXPECT_FALSE(StampaCodiciIva::stampa(iva, nullptr));
    EXPECT_EQ(finestre.mostrate, 1);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaIva);

} // namespace
