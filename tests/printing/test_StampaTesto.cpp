/*
 * Checks how text files are cut into pages and sent to the preview or to a Qt paged device, and
 * how a requested print area is matched against the page. The fixture swaps the print windows for
 * a recorder, so a transfer to the preview ends as lists of strings that the tests compare. Report
 * cases need two steps in order: StampaReportTesto writes the paged file, then
 * TrasferisciFileSuStampante prints it with the full lines per page. The last group paints to a
 * QPdfWriter and reads the PDF back.
 */
#include "SupportoStampa.h"

#include "core/ReportTesto.h"
#include "core/TestoAnsi.h"
#include "printing/StampaTesto.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"

#include <gtest/gtest.h>

namespace {

// The preview keeps what it was shown: the texts of each page and their font.
class AnteprimaRegistrata final : public FinestreStampa
{
public:
    // Stands for the user's answer: 1 leads to the preview, 0 cancels the print.
    int destinazione = 1;
    QList<QStringList> pagine;
    FontStampa font;
    void sceltaDestinazione(SceltaDestinazione &s) override { s.destinazione = destinazione; }
    void sceltaStampante(SuperficieStampa &) override {}
    void impostaPagina(SuperficieStampa &) override {}
    void anteprima(SuperficieStampa &s, QObject *) override
    {
        // Pages are added to those already held, while the font is overwritten by each text, so
        // after a print it is that of the last text drawn.
        for (const PaginaStampa &p : s.documento().pagine) {
            QStringList testi;
            for (const OperazioneStampa &o : p.operazioni)
                if (o.tipo == TipoOperazione::Testo) {
                    testi.append(o.testo);
                    font = o.font;
                }
            pagine.append(testi);
        }
    }
    QString gestioneFile(TipoGestioneFile, const QString &, QObject *) override { return {}; }
};

class StampaTestoTest : public StampaTest
{
protected:
    // The body runs once the recorder member is built, and the destructor body runs before it is
    // destroyed, so the base fixture's windows are back in place before the recorder goes.
    StampaTestoTest() { installaFinestreStampa(&anteprima); }
    ~StampaTestoTest() override { installaFinestreStampa(&finestre); }
    AnteprimaRegistrata anteprima;
};

TEST_F(StampaTestoTest, FileInAnteprimaAPagineDiPRighe)
{
    QStringList righe;
    for (int i = 1; i <= 7; ++i)
        righe.append(QStringLiteral("riga %1").arg(i));
    cartella.scrivi(QStringLiteral("lista.txt"), TestoAnsi::unisciRighe(righe));
    ASSERT_TRUE(TrasferisciFileSuStampante(percorso(QStringLiteral("lista.txt")),
                                           3,
                                           QStringLiteral("DejaVu Sans Mono"),
                                           9,
                                           true,
                                           false));
    ASSERT_EQ(anteprima.pagine.size(), 3);
    EXPECT_EQ(anteprima.pagine[0], (QStringList{"riga 1", "riga 2", "riga 3"}));
    EXPECT_EQ(anteprima.pagine[2], (QStringList{"riga 7"}));
    EXPECT_EQ(anteprima.font.nome, QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(anteprima.font.punti, 9);
    EXPECT_TRUE(anteprima.font.grassetto);
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

struct CasoReport
{
    int righePagina;
    int intestazioni; // the first one blank, the second one carrying the page tag
    int piedi;
    int righeCorpo;
    int pagine;
};

class ReportStampato : public StampaTestoTest, public testing::WithParamInterface<CasoReport>
{};

// A text report paged for the lines per page and printed with them: every printed page is one
// page of the report, its tag and its footer on it, nothing spilt onto the next sheet.
TEST_P(ReportStampato, OgniPaginaDelReportSuUnFoglio)
{
    const CasoReport &c = GetParam();
    QStringList corpo;
    for (int i = 1; i <= c.righeCorpo; ++i)
        corpo.append(QStringLiteral("riga %1").arg(i));
    cartella.scrivi(QStringLiteral("corpo.txt"), TestoAnsi::unisciRighe(corpo));
    // The number is written on the left of its field and comes back right-aligned in five places:
    // "1" and five spaces become four spaces, "1" and one space, so the "===" keeps its column.
    QStringList intestazioni{QString(), QStringLiteral("ELENCO                        Pag: 1     ===")};
    for (int i = 3; i <= c.intestazioni; ++i)
        intestazioni.append(QStringLiteral("titolo %1").arg(i));
    QStringList piedi;
    for (int i = 1; i <= c.piedi; ++i)
        piedi.append(QStringLiteral("piede %1").arg(i));
    // The report is paged with the count returned here, while the print below gets the full lines
    // per page. With 40 lines, nine headings and one footer, 29 body lines fit: one fewer than 40
    // - 9 - 1 = 30.
    const int righe = RighePaginaReportStampato(c.righePagina, intestazioni, piedi);
    ASSERT_TRUE(StampaReportTesto(percorso(QStringLiteral("corpo.txt")),
                                  percorso(QStringLiteral("report.txt")),
                                  righe,
                                  intestazioni,
                                  piedi,
                                  2));
    ASSERT_TRUE(TrasferisciFileSuStampante(percorso(QStringLiteral("report.txt")),
                                           c.righePagina,
                                           QStringLiteral("DejaVu Sans Mono"),
                                           9,
                                           false,
                                           false));

    ASSERT_EQ(anteprima.pagine.size(), c.pagine);
    // Runs on across the pages, so a body line lost, repeated or out of order at a page change
    // fails the comparison; the total is checked at the end.
    int riga = 0;
    for (int p = 0; p < c.pagine; ++p) {
        const QStringList &testi = anteprima.pagine.at(p);
        ASSERT_GE(testi.size(), 1 + c.piedi) << "page " << p + 1;
        // The first heading is blank and leaves no text in the recorder, so the tag line is the
        // first one found.
        EXPECT_EQ(testi.first(), QStringLiteral("ELENCO                        Pag: %1 ===").arg(p + 1, 5))
            << "page " << p + 1;
        // Footers must be the last texts even on a page the body does not fill, such as the 11
        // lines left of 40 after the first 29.
        EXPECT_EQ(testi.mid(testi.size() - c.piedi), piedi) << "page " << p + 1;
        for (const QString &t : testi) {
            if (t.startsWith(QStringLiteral("riga "))) {
                EXPECT_EQ(t, QStringLiteral("riga %1").arg(++riga));
            }
        }
    }
    EXPECT_EQ(riga, c.righeCorpo);
}

// 40 lines with nine headings and a footer hold 29 body lines; 60 with four headings and two
// footers hold 53; a page of 12 lines filled exactly twice.
INSTANTIATE_TEST_SUITE_P(Righe,
                         ReportStampato,
                         testing::Values(CasoReport{40, 9, 1, 40, 2},
                                         CasoReport{60, 4, 2, 106, 2},
                                         CasoReport{60, 4, 2, 107, 3},
                                         CasoReport{12, 3, 1, 14, 2}));

// An empty file counts as done, with a notice and no preview; a missing one fails with a notice; a
// cancelled choice fails silently.
TEST_F(StampaTestoTest, FileVuotoMancanteODestinazioneAnnullata)
{
    cartella.scrivi(QStringLiteral("vuoto.txt"), {});
    EXPECT_TRUE(TrasferisciFileSuStampante(percorso(QStringLiteral("vuoto.txt")), 60, "Courier New", 10, false, false));
    EXPECT_TRUE(anteprima.pagine.isEmpty());
    EXPECT_EQ(avvisi.testi(), QStringList{"Nessun dato da stampare"});

    avvisi.azzera();
    const QString manca = percorso(QStringLiteral("manca.txt"));
    EXPECT_FALSE(TrasferisciFileSuStampante(manca, 60, "Courier New", 10, false, false));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].testo, QStringLiteral("Impossibile trovare il file ") + manca);
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Brunasco"));

    avvisi.azzera();
    // The same missing file now raises no notice: the cancelled choice ends the call before the
    // file is reported.
    anteprima.destinazione = 0;
    EXPECT_FALSE(TrasferisciFileSuStampante(manca, 60, "Courier New", 10, false, false));
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

// An A4 portrait page (21 x 29.7 cm).
TEST_F(StampaTestoTest, AreaDiStampaGiraLaPaginaOChiede)
{
    clsVelograf v;
    v.setOrientation(1);
    avvisi.rispondi(Avvisi::Risposta::Si);
    // The first measure is the height and the second the width, in centimetres: 28 is too wide for
    // a page of 21 but fits once the page is turned to 29.7 by 21.
    EXPECT_TRUE(VerificaAreaStampa(v, 20, 28));
    EXPECT_EQ(v.Orientation(), 2);
    EXPECT_TRUE(avvisi.testi().at(0).startsWith(QStringLiteral("L'orientamento della pagina")));

    avvisi.azzera();
    v.setOrientation(1);
    avvisi.rispondi(Avvisi::Risposta::No);
    // 40 by 40 fits neither way round, so the first notice is about the size rather than the turn.
    EXPECT_FALSE(VerificaAreaStampa(v, 40, 40));
    EXPECT_TRUE(avvisi.testi().at(0).startsWith(QStringLiteral("Dimensioni della pagina inferiori")));

    avvisi.azzera();
    // Needs the page still upright after the refusal: a height of 29 is within 29.7 but not within
    // 21.
    EXPECT_TRUE(VerificaAreaStampa(v, 29, 20));
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

} // namespace

#include "printing/ui/StampaTestoSistema.h"

#include <QPdfWriter>

namespace {

TEST_F(StampaTestoTest, StampanteDiSistemaAPagineDiPRighe)
{
    QStringList righe;
    for (int i = 1; i <= 5; ++i)
        righe.append(QStringLiteral("riga numero %1").arg(i));
    cartella.scrivi(QStringLiteral("lista.txt"), TestoAnsi::unisciRighe(righe));
    QPdfWriter stampante(percorso(QStringLiteral("stampa.pdf")));
    ASSERT_TRUE(StampaFileSuPrinter(stampante, percorso(QStringLiteral("lista.txt")), 2, "DejaVu Sans Mono", 10));
    EXPECT_EQ(paginePdf(percorso(QStringLiteral("stampa.pdf"))), 3);
    const QString testo = testoPdf(percorso(QStringLiteral("stampa.pdf")));
    EXPECT_TRUE(testo.contains(QStringLiteral("riga numero 5"))) << testo.toStdString();

    cartella.scrivi(QStringLiteral("vuoto.txt"), {});
    QPdfWriter altra(percorso(QStringLiteral("vuoto.pdf")));
    EXPECT_TRUE(StampaFileSuPrinter(altra, percorso(QStringLiteral("vuoto.txt")), 2, "DejaVu Sans Mono", 10));
    // A QPdfWriter makes its file when painting begins, so its absence shows that nothing was
    // painted.
    EXPECT_FALSE(QFile::exists(percorso(QStringLiteral("vuoto.pdf"))));
    EXPECT_EQ(avvisi.testi(), QStringList{"Nessun dato da stampare"});
}

} // namespace
