/*
 * Prints each of four registers, groups, nations, shipping data and zones, to a PDF and looks for
 * words in its text. A register is described by a StampaRegistri::Stampa value, which the fixture
 * prints and reads back, so one loop covers them all. The rows are inserted once, before the loop,
 * and chosen so that each register's particular rule shows in the words found or missing.
 */
#include "masterdata/StampaRegistri.h"

#include "core/Sessione.h"
#include "support/DbTest.h"
#include "support/StampaPdfProva.h"

#include <gtest/gtest.h>

namespace {

class StampaRegistriTest : public DbTest
{
protected:
    // Sets the company data that every heading must show. They live in the shared session, so
    // TearDown clears them for the tests that follow.
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Sessione::corrente().RagioneSocialeInstallazione = QStringLiteral("Ditta Prova Srl ");
        Sessione::corrente().PartitaIvaInstallazione = QStringLiteral("01234567890");
    }
    void TearDown() override
    {
        Sessione::corrente().RagioneSocialeInstallazione.clear();
        Sessione::corrente().PartitaIvaInstallazione.clear();
        DbTest::TearDown();
    }
    // Each print reuses the same path, and its text is returned before the next one is made. An
    // empty string stands for a failed print.
    QString testoPdf(const StampaRegistri::Stampa &s)
    {
        finestre.in(cartella() + QStringLiteral("/registro.pdf"));
        if (!StampaRegistri::stampa(db, s, nullptr))
            return {};
        return finestre.testo();
    }
    StampaPdfProva finestre;
};

TEST_P(StampaRegistriTest, OgniRegistroNelSuoLayout)
{
    // San Marino has a null area, and the two shipping rows share code 03 and the same transport
    // flag, so only their record type tells them apart. Zone SU has just its own row, with a blank
    // subzone.
    for (const char *sql : {
             "INSERT INTO \"Gruppi cli/for\" (\"Codice gruppo\", \"Descrizione gruppo\") VALUES ('000012', "
             "'Grossisti')",
             "INSERT INTO \"Nazioni\" (\"Codice Nazione\", \"Descrizione Nazione\", \"Codice ISO\", \"Area Nazione\") "
             "VALUES ('FR', 'Francia', 'FR', 1), ('SM', 'San Marino', 'SM', NULL)",
             "INSERT INTO \"Spedizioni\" (\"Tipo record\", \"Codice\", \"Descrizione\", \"Mezzo di trasporto\") "
             "VALUES ('M', '03', 'Furgone', 1), ('A', '03', 'Cartoni', 1)",
             "INSERT INTO \"Zone Sottozone\" (\"Codice Zona\", \"Codice Sottozona\", \"Descrizione\") "
             "VALUES ('ND', ' ', 'Nord'), ('ND', 'MI', 'Milano'), ('SU', ' ', 'Sud senza sottozone')",
         })
        ASSERT_TRUE(db.esegui(QString::fromUtf8(sql)));

    // The words in assenti must not appear anywhere in the text, headings included.
    struct Caso
    {
        StampaRegistri::Stampa stampa;
        QStringList presenti;
        QStringList assenti;
    };
    const QList<Caso> casi = {
        {StampaRegistri::gruppi(),
         {QStringLiteral("STAMPA GRUPPI CLI/FOR"), QStringLiteral("000012"), QStringLiteral("Grossisti")},
         {}},
        // The area by name; an area never set counts as Italian.
        {StampaRegistri::nazioni(),
         {QStringLiteral("STAMPA NAZIONI"), QStringLiteral("Comunitaria"), QStringLiteral("Italiana")},
         {}},
        // The carrier only for the means of transport.
        {StampaRegistri::spedizioni(),
         {QStringLiteral("STAMPA DATI SPEDIZIONI"),
          QStringLiteral("Mezzi trasporto"),
          QStringLiteral("Cessionario"),
          QStringLiteral("Aspetto beni")},
         {}},
        // Subzones only, beside their zone's description.
        {StampaRegistri::zone(),
         {QStringLiteral("STAMPA ZONE"), QStringLiteral("Nord"), QStringLiteral("Milano")},
         {QStringLiteral("Sud senza sottozone")}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.stampa.titolo.toStdString());
        const QString testo = testoPdf(c.stampa);
        // This has to stop the test: on an empty text the checks for absent words would pass
        // without proving anything.
        ASSERT_FALSE(testo.isEmpty());
        EXPECT_TRUE(testo.contains(QStringLiteral("Elaborato presso: Ditta Prova Srl P.IVA: 01234567890")));
        for (const QString &t : c.presenti)
            EXPECT_TRUE(testo.contains(t)) << t.toStdString();
        for (const QString &t : c.assenti)
            EXPECT_FALSE(testo.contains(t)) << t.toStdString();
    }
    // "Cessionario" comes from the means of transport only.
    EXPECT_EQ(testoPdf(StampaRegistri::spedizioni()).count(QStringLiteral("Cessionario")), 1);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaRegistriTest);

} // namespace
