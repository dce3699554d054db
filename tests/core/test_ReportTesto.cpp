/*
 * Prints numbered source lines into paginated reports and checks the output line by line. Each
 * test prepares origine.txt or names a missing source, calls a report or copy function, then
 * splits report.txt back into lines and compares them by index. Pages have a fixed length, so page
 * p starts at p times that length. The text "riga N" carries its own number, so a line lost or
 * repeated at a page break shows up as a mismatch.
 */
#include "core/ReportTesto.h"
#include "core/TestoAnsi.h"
#include "support/FileProva.h"

#include <gtest/gtest.h>

namespace {

class ReportTestoTest : public testing::Test
{
protected:
    void scriviOrigine(int righe)
    {
        QStringList r;
        for (int i = 1; i <= righe; ++i)
            r.append(QStringLiteral("riga %1").arg(i));
        cartella.scrivi(QStringLiteral("origine.txt"), TestoAnsi::unisciRighe(r));
    }
    QString origine() const { return cartella.percorso(QStringLiteral("origine.txt")); }
    QString destinazione() const { return cartella.percorso(QStringLiteral("report.txt")); }
    QStringList risultato() const { return TestoAnsi::righe(cartella.leggi(QStringLiteral("report.txt"))); }

    CartellaProva cartella;
};

const QString titoloConPagina = QStringLiteral("ELENCO MOVIMENTI           Pag: 1     ===");

// lunghezza must equal corpo + 6: one empty line, four headings, the body, one footer.
struct CasoPagine
{
    const char *nome;
    int righeOrigine;
    int righePagina;
    int pagine;    // pages expected
    int lunghezza; // lines of each page
    int corpo;     // body lines of each page
};

class PagineReport : public ReportTestoTest, public testing::WithParamInterface<CasoPagine>
{};

// Four headings (the third blank but before the last), one footer: a page is 1 + 4 + n lines.
TEST_P(PagineReport, PagineIntestazioniEPiedi)
{
    const CasoPagine &c = GetParam();
    scriviOrigine(c.righeOrigine);
    const QStringList intestazioni{titoloConPagina,
                                   QStringLiteral("Articolo"),
                                   QStringLiteral("   "),
                                   QStringLiteral("-----"),
                                   QString(),
                                   QString()};
    const QStringList piedi{QStringLiteral("fine pagina"), QStringLiteral(" ")};
    ASSERT_TRUE(StampaReportTesto(origine(), destinazione(), c.righePagina, intestazioni, piedi, 1));

    const QStringList r = risultato();
    ASSERT_EQ(r.size(), c.pagine * c.lunghezza);
    // Runs on across pages and past the end of the source, where the expected line turns empty:
    // the third page of TreValeCinque holds riga 9 and three fill lines.
    int riga = 1;
    for (int p = 0; p < c.pagine; ++p) {
        const QStringList pagina = r.mid(p * c.lunghezza, c.lunghezza);
        EXPECT_EQ(pagina[0], QString());
        EXPECT_EQ(pagina[1], QStringLiteral("ELENCO MOVIMENTI           Pag: %1 ===").arg(p + 1, 5));
        EXPECT_EQ(pagina[2], QStringLiteral("Articolo"));
        EXPECT_EQ(pagina[3], QStringLiteral("   "));
        EXPECT_EQ(pagina[4], QStringLiteral("-----"));
        for (int i = 0; i < c.corpo; ++i) {
            const QString atteso = riga <= c.righeOrigine ? QStringLiteral("riga %1").arg(riga) : QString();
            EXPECT_EQ(pagina[5 + i], atteso) << "pagina " << p + 1 << " riga " << i + 1;
            ++riga;
        }
        EXPECT_EQ(pagina.last(), QStringLiteral("fine pagina"));
    }
}

// The footer comes out of the page size, so 60 leaves 59 body lines and a sixtieth source line
// opens page 2. A size of 3 is raised to 5, which gives 4 body lines, and 9 lines split into 4 + 4
// + 1. An empty source still gives one page.
INSTANTIATE_TEST_SUITE_P(Casi,
                         PagineReport,
                         testing::Values(CasoPagine{"OrigineVuota", 0, 10, 1, 15, 9},
                                         CasoPagine{"SessantaRighe", 59, 60, 1, 65, 59},
                                         CasoPagine{"UnaRigaOltre", 60, 60, 2, 65, 59},
                                         CasoPagine{"TreValeCinque", 9, 3, 3, 10, 4}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST_F(ReportTestoTest, EtichettaDellaPaginaDodici)
{
    EXPECT_EQ(EtichettaPagina(12), QStringLiteral("Pag:    12 ==="));
    // Fourteen characters is also the width of the label inside titoloConPagina, so swapping it
    // leaves the length of the title unchanged.
    EXPECT_EQ(EtichettaPagina(12).size(), 14);
}

TEST_F(ReportTestoTest, SenzaPaginaONumeroOltreLeIntestazioni)
{
    scriviOrigine(2);
    // 0 asks for no page number and 3 lies past the two headings; both calls succeed and leave the
    // title as given.
    for (int riga : {0, 3}) {
        ASSERT_TRUE(StampaReportTesto(origine(),
                                      destinazione(),
                                      5,
                                      {titoloConPagina, QStringLiteral("B")},
                                      {QStringLiteral("P")},
                                      riga));
        EXPECT_EQ(risultato().at(1), titoloConPagina) << riga;
    }
}

TEST_F(ReportTestoTest, DiagonaleFinisceInColonna131)
{
    scriviOrigine(1);
    // n = 6, no footer: body 6, five fill lines.
    ASSERT_TRUE(StampaReportTesto(origine(), destinazione(), 6, {QStringLiteral("T")}, {}, 0, true));
    const QStringList r = risultato();
    ASSERT_EQ(r.size(), 1 + 1 + 6);
    // r[2] is the only source line, so the fill starts at r[3]. Star k follows 125 + k spaces and
    // stands in column 126 + k: 127 for the first, 131 for the fifth.
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(r[2 + k], QString(126 + k - 1, u' ') + u'*') << k;
}

TEST_F(ReportTestoTest, FileMancanteOTitoloCortoNonScrivonoNulla)
{
    EXPECT_FALSE(StampaReportTesto(cartella.percorso(QStringLiteral("manca.txt")), destinazione(), 10, {}, {}, 0));
    scriviOrigine(1);
    // This heading has 10 characters, fewer than the 14 of the page label; the call fails and
    // leaves no destination file.
    EXPECT_FALSE(StampaReportTesto(origine(), destinazione(), 10, {QStringLiteral("Pag: 1 ===")}, {}, 1));
    EXPECT_FALSE(QFile::exists(destinazione()));
}

// Pages of n + 8 lines: four empty lines, four headings, n - 2 body lines, two footers.
TEST_F(ReportTestoTest, CopiaImpaginataVuotaEDiagonale)
{
    cartella.scrivi(QStringLiteral("origine.txt"), {});
    ASSERT_TRUE(CopiaTestoImpaginato(origine(),
                                     destinazione(),
                                     3,
                                     {QStringLiteral("H1"), QStringLiteral("H2")},
                                     {QStringLiteral("F1"), QStringLiteral("F2")}));
    // The requested 3 becomes 5 here too: 4 empty lines, 4 headings, 3 body lines and 2 footers
    // make 13. Headings not supplied become empty lines.
    EXPECT_EQ(risultato(), (QStringList{"", "", "", "", "H1", "H2", "", "", "", "", "", "F1", "F2"}));

    scriviOrigine(10 + 66 - 2);
    ASSERT_TRUE(CopiaTestoImpaginato(origine(), destinazione(), 66, {}, {}, true));
    const QStringList r = risultato();
    ASSERT_EQ(r.size(), 2 * (66 + 8));
    // Skips page 1 (74 lines) and the 8 lines above the body of page 2. At 64 body lines a page,
    // 10 of the 74 source lines are left, so the diagonal runs from index 10, column 78, to index
    // 63, column 131.
    const QStringList ultima = r.mid(66 + 8 + 8, 64);
    EXPECT_EQ(ultima[9], QStringLiteral("riga 74"));
    for (int i = 10; i < 64; ++i) {
        EXPECT_EQ(ultima[i].indexOf(u'*') + 1, 78 + i - 10) << i;
        EXPECT_EQ(ultima[i].size(), 78 + i - 10);
    }
}

TEST_F(ReportTestoTest, CopiaImpaginataEstesa)
{
    scriviOrigine(4);
    ASSERT_TRUE(
        CopiaTestoImpaginatoEsteso(origine(), destinazione(), 5, {"1", "2", "3", "4", "5", "6", "7"}, {"F1", "F2"}));
    // For n = 5 a page is 14 lines: 2 empty, 7 headings, 3 body, 2 footers.
    EXPECT_EQ(risultato(),
              (QStringList{"", "", "1", "2", "3", "4", "5", "6", "7", "riga 1", "riga 2", "riga 3", "F1", "F2",
                           "", "", "1", "2", "3", "4", "5", "6", "7", "riga 4", "",       "",       "F1", "F2"}));
}

TEST_F(ReportTestoTest, CopiaNumerataSostituisceENumera)
{
    scriviOrigine(10);
    int pagina = 3;
    RigheNumerate r;
    r.rigaA = 1;
    r.testoA = QStringLiteral("A");
    r.rigaB = 2;
    r.testoB = QStringLiteral("B");
    r.rigaPagina = 5;
    r.totalePagine = QStringLiteral(" 9 ");
    ASSERT_TRUE(CopiaTestoNumerato(origine(), destinazione(), 5, r, pagina));
    const QStringList righe = risultato();
    ASSERT_EQ(righe.size(), 10);
    EXPECT_EQ(righe[0], QStringLiteral("A"));
    EXPECT_EQ(righe[1], QStringLiteral("B"));
    EXPECT_EQ(righe[2], QStringLiteral("riga 3"));
    EXPECT_EQ(righe[4], QStringLiteral("riga 5") + QString(114, u' ') + QStringLiteral("        3/9"));
    EXPECT_EQ(righe[9], QStringLiteral("riga 10") + QString(113, u' ') + QStringLiteral("        4/9"));
    // pagina goes in and comes back: the two pages took 3 and 4, and 5 is left for whatever is
    // printed next.
    EXPECT_EQ(pagina, 5);
}

} // namespace
