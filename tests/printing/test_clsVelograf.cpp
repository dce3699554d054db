/*
 * Drives clsVelograf from creation to delivery and checks the traces it leaves: drawing operations
 * on its surface, files on disk, notices and mails. Windows, notices, mail and file opening go to
 * recorders of the shared fixture, and finestre.risposta plays the user. A delivery test follows a
 * fixed order: pick the destination, through the window or directly, draw the sample document,
 * then call EndDoc, which hands over the result. Settings live in Velograf.ini, read when an
 * object is created and written when it is destroyed, so some tests close an inner scope before
 * reading the file.
 */
#include "SupportoStampa.h"

#include "core/Ambiente.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <limits>

namespace {

using Operazioni = QList<OperazioneStampa>;

// The page must already exist, since it is indexed directly; the tests call StartDoc first. Later
// drawing changes the list behind the reference.
const Operazioni &operazioni(const clsVelograf &v, int pagina = 0)
{
    return v.OggettoPrinter.documento().pagine[pagina].operazioni;
}

// Creation and Velograf.ini.

TEST_F(StampaTest, NuovoOggettoSenzaFileImpostazioni)
{
    clsVelograf v;
    EXPECT_EQ(v.ScaleMode(), 6);
    EXPECT_EQ(v.DrawWidth(), 0);
    EXPECT_EQ(v.Copies(), 1);
    EXPECT_EQ(v.OffsetX(), 0);
    EXPECT_EQ(v.OffsetY(), 0);
    const SuperficieStampa &s = v.OggettoPrinter;
    // 0.30 cm at 567 twips to the centimetre is 170.1, the margin used when the file gives none.
    for (double m : {s.margineSuperiore, s.margineInferiore, s.margineDestro, s.margineSinistro})
        EXPECT_DOUBLE_EQ(m, 170.1);
    EXPECT_FALSE(v.EmailDiretto());
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

struct CasoMargine
{
    const char *nome;
    const char *valore;
    // Expected result of the text above, read as centimetres: "1,50" gives 1.5 x 567 = 850.5 and
    // "2.5" gives 1417.5, so comma and point both work as the decimal mark.
    double twips;
};

class MarginiIni : public StampaTest, public testing::WithParamInterface<CasoMargine>
{};

TEST_P(MarginiIni, MargineLetto)
{
    scriviFile(percorso(QStringLiteral("Velograf.ini")), QByteArray("Margine superiore=") + GetParam().valore + "\r\n");
    clsVelograf v;
    EXPECT_NEAR(v.OggettoPrinter.margineSuperiore, GetParam().twips, 1e-9);
}

// A value that is zero, negative, not a finite number or larger than the page falls back to the
// default 170.1 without a failure.
INSTANTIATE_TEST_SUITE_P(Valori,
                         MarginiIni,
                         testing::Values(CasoMargine{"Zero", "0,00", 170.1},
                                         CasoMargine{"Negativo", "-1,00", 170.1},
                                         CasoMargine{"Testo", "abc", 170.1},
                                         CasoMargine{"UnoVirgolaCinque", "1,50", 850.5},
                                         CasoMargine{"Punto", "2.5", 1417.5},
                                         CasoMargine{"Infinito", "inf", 170.1},
                                         CasoMargine{"NonNumero", "nan", 170.1},
                                         CasoMargine{"OltreIlDouble", "1e999", 170.1},
                                         CasoMargine{"OltreLaPagina", "100000,00", 170.1}),
                         [](const auto &i) { return std::string(i.param.nome); });

// Margins that leave no page between them are not kept, and never come back as "inf".
TEST_F(StampaTest, MarginiFuoriPaginaTornanoPredefinitiESiRiscrivonoCosì)
{
    // Either 20 cm margin is shorter than the page, but together they take 40 cm of a height of
    // 29.7, so both go back to the default; the valid left margin of 1 cm is kept.
    scriviFile(percorso(QStringLiteral("Velograf.ini")),
               "Margine superiore=20,00\r\nMargine inferiore=20,00\r\nMargine destro=inf\r\n"
               "Margine sinistro=1,00\r\n");
    {
        clsVelograf v;
        const SuperficieStampa &s = v.OggettoPrinter;
        EXPECT_DOUBLE_EQ(s.margineSuperiore, 170.1);
        EXPECT_DOUBLE_EQ(s.margineInferiore, 170.1);
        EXPECT_DOUBLE_EQ(s.margineDestro, 170.1);
        EXPECT_DOUBLE_EQ(s.margineSinistro, 567.0);
        // An infinite margin set in memory must not reach the file: the destructor at the end of
        // this scope writes 0,30 in its place.
        v.OggettoPrinter.margineSinistro = std::numeric_limits<double>::infinity();
    }
    const QString testo = QString::fromUtf8(leggiFile(percorso(QStringLiteral("Velograf.ini"))));
    EXPECT_TRUE(testo.contains(QStringLiteral("Margine superiore=0,30\r\nMargine inferiore=0,30\r\n"
                                              "Margine destro=0,30\r\nMargine sinistro=0,30\r\n")))
        << testo.toStdString();
}

TEST_F(StampaTest, RilascioScriveLeTrediciChiaviInOrdine)
{
    // The user's comment and the order and spelling of keys already present survive the rewrite.
    // Keys are matched without regard to case, and the missing ones are added after them in a
    // fixed order.
    scriviFile(percorso(QStringLiteral("Velograf.ini")),
               "; nota dell'utente\r\nMARGINE SINISTRO=1,00\r\nEmail senza conferma=-1\r\n");
    {
        clsVelograf v;
        EXPECT_TRUE(v.EmailDiretto());
        v.OggettoPrinter.margineSinistro = 2 * 567.0;
        v.ClientPosta = 2;
        v.PrioritaPEC = 5;
        v.setSceltaApriDocumento(true);
    }
    const QString testo = QString::fromUtf8(leggiFile(percorso(QStringLiteral("Velograf.ini"))));
    EXPECT_EQ(testo,
              QStringLiteral("; nota dell'utente\r\n"
                             "MARGINE SINISTRO=2,00\r\n"
                             "Email senza conferma=-1\r\n"
                             "Margine superiore=0,30\r\n"
                             "Margine inferiore=0,30\r\n"
                             "Margine destro=0,30\r\n"
                             "Comprimi allegati=0\r\n"
                             "Client di posta=2\r\n"
                             "Priorita messaggi=0\r\n"
                             "Richiedi conferma lettura=0\r\n"
                             "PEC Client di posta=0\r\n"
                             "PEC Priorita messaggi=5\r\n"
                             "PEC Richiedi conferma lettura=0\r\n"
                             "Apri documento=-1\r\n"));
    // A second object reads the file back, which proves that the upper-case key is found again.
    clsVelograf dopo;
    EXPECT_DOUBLE_EQ(dopo.OggettoPrinter.margineSinistro, 1134.0);
    EXPECT_TRUE(dopo.sceltaApriDocumento());
}

// Units, properties and drawing.

TEST_F(StampaTest, UnitaEScostamenti)
{
    clsVelograf v;
    // Millimetres are the starting unit, at 56.7 twips each: 25 becomes 1417.5.
    v.setCurrentX(25);
    EXPECT_NEAR(v.OggettoPrinter.x, 25 * 56.7, 1e-9);
    v.setScaleMode(4); // not a unit: millimetres stay
    EXPECT_EQ(v.ScaleMode(), 4);
    v.setCurrentY(10);
    EXPECT_NEAR(v.OggettoPrinter.y, 567.0, 1e-9);

    clsVelograf w;
    w.setScaleMode(3);
    w.setCurrentX(0);
    // An offset moves the current point at once, here from 0 to 150 twips, which makes 15 twips to
    // the pixel.
    w.setOffsetX(10); // ten of the surface's pixels
    EXPECT_NEAR(w.OggettoPrinter.x, 150.0, 1e-9);

    clsVelograf m; // the usual start of a print
    m.setCurrentX(0);
    m.setCurrentY(0);
    m.setOffsetX(7);
    m.setOffsetY(5);
    // Positions set after the offsets have them added: 10 + 7 = 17 mm and 20 + 5 = 25 mm on the
    // surface, while CurrentX still answers 10.
    m.setCurrentX(10);
    m.setCurrentY(20);
    EXPECT_NEAR(m.OggettoPrinter.x, 17 * 56.7, 1e-9);
    EXPECT_NEAR(m.OggettoPrinter.y, 25 * 56.7, 1e-9);
    EXPECT_EQ(m.CurrentX(), 10);
}

// Whatever the print object held before, a drawn print starts from the same place and font.
TEST_F(StampaTest, InizializzaStampanteRiparteDaCapo)
{
    clsVelograf v;
    // Leaves another unit, font and position and a drawn text behind, so that a reset which missed
    // one of them would show.
    v.StartDoc();
    v.setScaleMode(1);
    v.setFontName(QStringLiteral("Arial"));
    v.setFontSize(14);
    v.setCurrentX(3000);
    v.setCurrentY(3000);
    v.DrawText(QStringLiteral("prima"));

    // Drops what was drawn and sets millimetres, the offsets 7 and 5 and Courier New 10. The point
    // ends at the offsets, which is 0, 0 for the caller.
    InizializzaStampante(v);
    EXPECT_TRUE(operazioni(v).isEmpty());
    EXPECT_EQ(v.ScaleMode(), 6);
    EXPECT_EQ(v.OffsetX(), 7);
    EXPECT_EQ(v.OffsetY(), 5);
    EXPECT_NEAR(v.OggettoPrinter.x, 7 * 56.7, 1e-6);
    EXPECT_NEAR(v.OggettoPrinter.y, 5 * 56.7, 1e-6);
    v.setCurrentX(10);
    v.setCurrentY(20);
    v.DrawText(QStringLiteral("dopo"));
    ASSERT_EQ(operazioni(v).size(), 1);
    const OperazioneStampa &op = operazioni(v).first();
    EXPECT_NEAR(op.area.left(), 17 * 56.7, 1e-6);
    EXPECT_NEAR(op.area.top(), 25 * 56.7, 1e-6);
    EXPECT_EQ(op.font.nome, QStringLiteral("Courier New"));
    EXPECT_EQ(op.font.punti, 10);
}

TEST_F(StampaTest, ProprietaConsegnateAllaSuperficie)
{
    clsVelograf v;
    v.setFontSize(2);
    EXPECT_EQ(v.FontSize(), 4);
    v.setOrientation(2);
    EXPECT_EQ(v.Orientation(), 2);
    EXPECT_GT(v.Width(), v.Height());
    v.setOrientation(3); // stored only
    EXPECT_EQ(v.Orientation(), 2);
    v.setOrientation(1);
    EXPECT_LT(v.Width(), v.Height());
    // A fill style of 7 reads back as 1 until the brush pattern is changed, after which the stored
    // 7 is returned.
    v.setFillStyle(7);
    EXPECT_EQ(v.FillStyle(), 1);
    v.setBrushStyle(4);
    EXPECT_EQ(v.FillStyle(), 7); // the surface holds another pattern: the stored value
    // The surface numbers alignments differently: 1 here is 2 there, and the getter gives back the
    // number that was set.
    v.setTextBoxAlign(1);
    EXPECT_EQ(v.OggettoPrinter.allineamento, 2);
    EXPECT_EQ(v.TextBoxAlign(), 1);
    // The width reads 0 once style 2 is set, although 3 was asked for just before.
    v.setDrawWidth(3);
    v.setDrawStyle(2);
    EXPECT_EQ(v.DrawWidth(), 0);
    EXPECT_EQ(v.DrawStyle(), 2);
    // While several documents are printed together ApriDocumento answers false; the choice itself
    // is kept and counts again once that mode is off.
    v.setStampaMultidocumenti(true);
    v.setSceltaApriDocumento(true);
    EXPECT_FALSE(v.ApriDocumento());
    v.setStampaMultidocumenti(false);
    EXPECT_TRUE(v.ApriDocumento());
}

TEST_F(StampaTest, LineeRettangoliECerchi)
{
    clsVelograf v;
    v.StartDoc();
    // This call, with both ends at the same height, records nothing, yet its colour becomes the
    // brush colour, and the next box, called without a colour, is filled with it.
    v.DrawLine(10, 10, 50, 10, qRgb(200, 0, 0), QStringLiteral("b"));
    EXPECT_TRUE(operazioni(v).isEmpty());
    EXPECT_EQ(v.BrushColor(), qRgb(200, 0, 0));
    v.DrawLine(10, 10, 50, 30, {}, QStringLiteral("BF"));
    EXPECT_EQ(v.FillStyle(), 0);
    ASSERT_EQ(operazioni(v).size(), 1);
    EXPECT_EQ(operazioni(v)[0].tipo, TipoOperazione::Rettangolo);
    EXPECT_EQ(operazioni(v)[0].stile_riempimento, 0);
    EXPECT_EQ(operazioni(v)[0].riempimento, qRgb(200, 0, 0));
    v.DrawCircle(100, 100, 10);
    EXPECT_EQ(v.FillStyle(), 1);
    EXPECT_NEAR(operazioni(v)[1].area.width(), 20 * 56.7, 1e-9);
    v.setOffsetX(0);
    v.setOffsetY(0);
    v.DrawLine(10, 10, 50, 10);
    EXPECT_EQ(operazioni(v)[2].tipo, TipoOperazione::Linea);
}

TEST_F(StampaTest, TestoACapoEMargini)
{
    clsVelograf v;
    v.StartDoc();
    v.setFontName(QStringLiteral("Courier New"));
    v.setFontSize(10);
    const double riga = v.OggettoPrinter.altezzaRiga();
    v.setCurrentX(20);
    v.setCurrentY(50);
    v.DrawText(); // only the line end
    EXPECT_TRUE(operazioni(v).isEmpty());
    EXPECT_NEAR(v.OggettoPrinter.y, 50 * 56.7 + riga, 1e-6);

    // A text inside the top margin prints where it was placed; the margin comes back.
    v.OggettoPrinter.margineSuperiore = 1134;
    // 5 mm is 283.5 twips, well inside the 1134 twip margin set above; the text must not be pushed
    // down to that margin.
    v.setCurrentY(5);
    v.setCurrentX(20);
    v.DrawText(QStringLiteral("Intestazione"));
    EXPECT_NEAR(operazioni(v).last().area.top(), 5 * 56.7, 1e-6);
    EXPECT_EQ(v.OggettoPrinter.margineSuperiore, 1134);

    // A long text wraps under its first character, inside the right margin.
    v.setCurrentX(100);
    v.setCurrentY(100);
    // The 280 characters do not fit between 100 mm and the right margin, so several lines are
    // drawn.
    v.DrawText(QString(QStringLiteral("parola ")).repeated(40));
    const auto &ops = operazioni(v);
    const double destra = v.OggettoPrinter.larghezzaPagina() - v.OggettoPrinter.margineDestro;
    int righe = 0;
    for (const auto &op : ops)
        if (op.area.top() >= 100 * 56.7 - 1) {
            ++righe;
            EXPECT_NEAR(op.area.left(), 100 * 56.7, 1e-6);
            EXPECT_LE(op.area.right(), destra + 1e-6);
        }
    EXPECT_GT(righe, 2);
    // Wrapping under x = 100 mm must not leave the left margin changed for the next text.
    EXPECT_NEAR(v.OggettoPrinter.margineSinistro, 170.1, 1e-9);
}

TEST_F(StampaTest, CasellaDiTestoAllineataADestra)
{
    clsVelograf v;
    v.StartDoc();
    v.setTextBoxAlign(1);
    // The box runs from 100 to 150 mm. The text must end within 60 twips, about 1 mm, of its right
    // edge and start beyond 120 mm, which a left-aligned text would not do.
    v.DrawTextBox(QStringLiteral("Totale"), 100, 100, 50, 10, true);
    const auto &ops = operazioni(v);
    ASSERT_EQ(ops.size(), 2);
    // It comes first so that the text is painted over it.
    EXPECT_EQ(ops[0].tipo, TipoOperazione::Rettangolo); // the shade
    EXPECT_EQ(ops[1].tipo, TipoOperazione::Testo);
    EXPECT_NEAR(ops[1].area.right(), 150 * 56.7, 60);
    EXPECT_GT(ops[1].area.left(), 120 * 56.7);
}

TEST_F(StampaTest, TestoOltreIlFondoPassaAllaPaginaSeguente)
{
    clsVelograf v;
    v.StartDoc();
    v.setCurrentX(20);
    // The start is 17 mm above the foot of an A4 page, too little for five lines inside the bottom
    // margin, so the text goes on to a second page, which becomes the current one.
    v.setCurrentY(280);
    for (int i = 0; i < 5; ++i)
        v.DrawText(QStringLiteral("Riga %1").arg(i));
    EXPECT_EQ(v.Pages(), 2);
    EXPECT_EQ(v.page(), 2);
}

// Output files.

struct CasoSalvataggio
{
    const char *nome;
    // First page to save. With 0 the whole document is saved even when an end is given: 0 and 4
    // give all five pages.
    int da;
    // Last page, included; 0 means up to the end, so 3 and 0 give pages 3, 4 and 5.
    int a;
    QStringList pagine;
};

class SalvataggioPagine : public StampaTest, public testing::WithParamInterface<CasoSalvataggio>
{};

TEST_P(SalvataggioPagine, PagineSalvate)
{
    clsVelograf v;
    disegnaDocumentoEsempio(v, 5);
    const QString f = percorso(QStringLiteral("doc.ant"));
    ASSERT_TRUE(v.SaveDoc(f, GetParam().da, GetParam().a));
    DocumentoStampa d;
    ASSERT_TRUE(d.carica(f));
    QStringList trovate;
    for (int i = 0; i < d.numeroPagine(); ++i) {
        // The sample pages carry their number, so the digit tells which pages were kept and in
        // what order.
        static const QRegularExpression re(QStringLiteral("Pagina (\\d) di 5"));
        trovate.append(re.match(d.testoPagina(i)).captured(1));
    }
    EXPECT_EQ(trovate, GetParam().pagine);
    // The same single picture is stored whether two, three or five pages are saved.
    EXPECT_EQ(d.immagini.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Intervalli,
                         SalvataggioPagine,
                         testing::Values(CasoSalvataggio{"DallaTerza", 3, 0, {"3", "4", "5"}},
                                         CasoSalvataggio{"TerzaEQuarta", 3, 4, {"3", "4"}},
                                         CasoSalvataggio{"Tutte", 0, 0, {"1", "2", "3", "4", "5"}},
                                         CasoSalvataggio{"SoloUltima", 0, 4, {"1", "2", "3", "4", "5"}}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST_F(StampaTest, FileAnteprimaCorrottoRifiutato)
{
    const QString f = percorso(QStringLiteral("rotto.ant"));
    scriviFile(f, "non sono un documento");
    DocumentoStampa d;
    EXPECT_FALSE(d.carica(f));
}

TEST_F(StampaTest, NomePdfAutomatico)
{
    clsVelograf v;
    // Taken before the name is made, in UTC like the name itself. Later the six date digits alone
    // are compared, so a change of hour between the two calls does not matter.
    const QString prima = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyMMddHH"));
    v.SetFileNamePDFAuto();
    const QRegularExpression re(
        QStringLiteral("^%1/Documenti PDF/DOC_(\\d{18})\\.PDF$").arg(QRegularExpression::escape(cartella.percorso())));
    const auto m = re.match(v.FileNamePDF());
    ASSERT_TRUE(m.hasMatch()) << v.FileNamePDF().toStdString();
    EXPECT_TRUE(m.captured(1).startsWith(prima.left(6)));
    // The last three of the 18 digits are a number from 1 to 999, padded with zeros.
    const int casuale = m.captured(1).right(3).toInt();
    EXPECT_GE(casuale, 1);
    EXPECT_LE(casuale, 999);
    // Making the name does not make its folder; whoever writes the PDF needs it to be there.
    EXPECT_FALSE(QDir(cartella.percorso() + QStringLiteral("/Documenti PDF")).exists());
}

TEST_F(StampaTest, ConversioniInPdf)
{
    clsVelograf v;
    disegnaDocumentoEsempio(v, 2);
    const QString ant = percorso(QStringLiteral("ultimo.ant"));
    ASSERT_TRUE(v.SaveDoc(ant));
    const QString pdf1 = percorso(QStringLiteral("a.pdf"));
    const QString pdf2 = percorso(QStringLiteral("b.pdf"));
    // The document still held by the object and the file saved from it are two sources of the same
    // pages; the second conversion leaves its source on disk.
    ASSERT_TRUE(v.ConvertDocumentoToPDF(pdf1));
    ASSERT_TRUE(v.ConvertFileToPDF(ant, pdf2));
    EXPECT_TRUE(QFileInfo::exists(ant));
    for (const QString &pdf : {pdf1, pdf2}) {
        EXPECT_EQ(paginePdf(pdf), 2);
        EXPECT_TRUE(testoPdf(pdf).contains(QStringLiteral("Pagina 2 di 2")));
    }
    // The compaction went through the workstation's working folder.
    EXPECT_TRUE(QFileInfo::exists(Ambiente::cartellaTempSessione() + QStringLiteral("/a.pdf")));
}

// The content has the header of a PDF but nothing that can be compacted: the call returns false
// and the bytes stay as they were, so the caller still has its document.
TEST_F(StampaTest, CompattazioneNonRiuscitaLasciaIlFile)
{
    const QString f = percorso(QStringLiteral("finto.pdf"));
    const QByteArray contenuto("%PDF-1.4\nnon un vero pdf\n");
    scriviFile(f, contenuto);
    EXPECT_FALSE(FileStampa::compattaPdf(f));
    EXPECT_EQ(leggiFile(f), contenuto);
}

// Destination choice.

TEST_F(StampaTest, AnnullareLaSceltaAbbandonaIlDocumento)
{
    clsVelograf v;
    EXPECT_EQ(v.SelectPrintDestination(), 0);
    EXPECT_EQ(v.PrintDestination(), 0);
    disegnaDocumentoEsempio(v, 1);
    // A cancelled print is no error: EndDoc returns true, the pages are dropped and no preview
    // opens.
    EXPECT_TRUE(v.EndDoc());
    EXPECT_EQ(v.Pages(), 0);
    EXPECT_EQ(finestre.anteprime, 0);
}

// "Stampante" on a computer without printers says so instead of handing the job to nobody.
TEST_F(StampaTest, StampanteMancanteLoDice)
{
    finestre.installata = false;
    // Destination 2 is the printer; it can still be chosen here, and the lack of one is reported
    // at EndDoc.
    finestre.risposta = [](SceltaDestinazione &s) { s.destinazione = 2; };
    clsVelograf v;
    ASSERT_EQ(v.SelectPrintDestination(), 2);
    disegnaDocumentoEsempio(v, 1);
    EXPECT_FALSE(v.EndDoc());
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(avvisi.voci[0].testo.startsWith(QStringLiteral("Nessuna stampante installata")))
        << avvisi.voci[0].testo.toStdString();
    EXPECT_EQ(avvisi.voci[0].icona, Avvisi::Icona::Avviso);
}

TEST_F(StampaTest, SceltaDestinazionePreparaLaFinestra)
{
    clsVelograf v;
    v.setEmailDestinatario(QStringLiteral("cliente@example.com"));
    finestre.risposta = [](SceltaDestinazione &s) { s.destinazione = 1; };
    // With argument 2 the window has 2 and 7 disabled; the later call with 5 disables nothing.
    EXPECT_EQ(v.SelectPrintDestination(2), 1);
    ASSERT_EQ(finestre.mostrate.size(), 1);
    const SceltaDestinazione &s = finestre.mostrate[0];
    EXPECT_EQ(s.report, QStringLiteral("(stampa interna)"));
    EXPECT_TRUE(s.disabilitate.contains(2));
    EXPECT_TRUE(s.disabilitate.contains(7));
    EXPECT_EQ(s.email, QStringLiteral("cliente@example.com"));

    v.setMostraReport(true);
    v.setNomeReport(QStringLiteral("/dati/Stampa Clienti.xml"));
    // This call adds an entry to finestre.mostrate, so the reference taken above is not used after
    // it. The report shown is the file name without its folder.
    v.SelectPrintDestination(5);
    EXPECT_EQ(finestre.mostrate[1].report, QStringLiteral("Stampa Clienti.xml"));
    EXPECT_TRUE(finestre.mostrate[1].disabilitate.isEmpty());
}

struct CasoCopie
{
    const char *nome;
    int scritte;
    int risultato;
};

class CopieScelte : public StampaTest, public testing::WithParamInterface<CasoCopie>
{};

TEST_P(CopieScelte, CopieDellOggetto)
{
    clsVelograf v;
    // A starting value other than the default 1 makes a refused entry visible: 0 and 1000 leave 3,
    // while 2 and 999 are taken.
    v.setCopies(3);
    finestre.risposta = [](SceltaDestinazione &s) {
        s.copie = GetParam().scritte;
        s.destinazione = 2;
    };
    EXPECT_EQ(v.SelectPrintDestination(), 2);
    EXPECT_EQ(v.Copies(), GetParam().risultato);
}

INSTANTIATE_TEST_SUITE_P(Valori,
                         CopieScelte,
                         testing::Values(CasoCopie{"Mille", 1000, 3},
                                         CasoCopie{"Zero", 0, 3},
                                         CasoCopie{"Novecentonovantanove", 999, 999},
                                         CasoCopie{"Due", 2, 2}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST_F(StampaTest, StrumentoStampanteRipresentaLaFinestra)
{
    clsVelograf v;
    int volta = 0;
    // The first answer, -1, asks for the printer window, after which the choice is shown again;
    // the second, 2, ends it. The counter is captured by reference because it must last from one
    // call to the next.
    finestre.risposta = [&volta](SceltaDestinazione &s) { s.destinazione = volta++ == 0 ? -1 : 2; };
    EXPECT_EQ(v.SelectPrintDestination(), 2);
    EXPECT_EQ(finestre.mostrate.size(), 2);
    EXPECT_EQ(finestre.stampanti, 1);
}

// Delivery to every file destination.

TEST_F(StampaTest, ConsegnaInPdf)
{
    clsVelograf v;
    v.setSceltaApriDocumento(true);
    const QString pdf = percorso(QStringLiteral("Documenti PDF/Fattura.PDF"));
    QDir().mkpath(percorso(QStringLiteral("Documenti PDF")));
    finestre.risposta = [&pdf](SceltaDestinazione &s) {
        s.destinazione = 4;
        s.fileNamePDF = pdf;
    };
    ASSERT_EQ(v.SelectPrintDestination(), 4);
    disegnaDocumentoEsempio(v);
    ASSERT_TRUE(v.EndDoc());
    EXPECT_EQ(paginePdf(pdf), 3);
    const QString testo = testoPdf(pdf);
    EXPECT_TRUE(testo.contains(QStringLiteral("Ditta Esempio Srl")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Pagina 3 di 3")));
    EXPECT_GE(immaginiPdf(pdf), 1);
    EXPECT_EQ(aperti, QStringList{pdf});
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

TEST_F(StampaTest, PdfSenzaVisualizzatore)
{
    clsVelograf v;
    v.setSceltaApriDocumento(true);
    esitoApertura = FileStampa::EsitoApertura::NessunProgramma;
    v.setPrintDestination(4);
    v.setFileNamePDF(percorso(QStringLiteral("x.pdf")));
    disegnaDocumentoEsempio(v, 1);
    // The PDF is written even though no program can open it, so EndDoc succeeds and the user just
    // gets a notice and a beep.
    ASSERT_TRUE(v.EndDoc());
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].testo,
              QStringLiteral("Installare sul PC un visualizzatore di file PDF come Adobe Acrobat."));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Gestione stampe"));
    EXPECT_EQ(avvisi.beep_, 1);
}

TEST_F(StampaTest, PdfInCartellaMancante)
{
    clsVelograf v;
    v.setPrintDestination(4);
    v.SetFileNamePDFAuto(); // "Documenti PDF" does not exist
    disegnaDocumentoEsempio(v, 1);
    EXPECT_FALSE(v.EndDoc());
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Impossibile generare il file PDF")});
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Gestione stampe"));
}

struct CasoEsportazione
{
    const char *nome;
    // 3 is the preview file, 6 HTML, 7 RTF and 8 Excel.
    int destinazione;
    const char *file;
};

class Esportazioni : public StampaTest, public testing::WithParamInterface<CasoEsportazione>
{};

TEST_P(Esportazioni, FileScrittoConPagineTestoEFigura)
{
    const CasoEsportazione &c = GetParam();
    const QString f = percorso(QString::fromLatin1(c.file));
    QDir().mkpath(QFileInfo(f).absolutePath());
    scriviFile(f, "vecchio contenuto"); // an older file of that name is replaced
    clsVelograf v;
    if (c.destinazione == 8) {
        v.setPrintDestination(8); // Excel is not offered for drawn prints
        v.setFileName(f);
    } else {
        finestre.risposta = [&](SceltaDestinazione &s) {
            s.destinazione = c.destinazione;
            s.fileName = f;
        };
        ASSERT_EQ(v.SelectPrintDestination(), c.destinazione);
        // For HTML and RTF the older file is gone as soon as the destination is picked, before
        // anything is drawn.
        if (c.destinazione != 3) {
            EXPECT_FALSE(QFileInfo::exists(f)); // exports are written while drawing
        }
    }
    disegnaDocumentoEsempio(v);
    ASSERT_TRUE(v.EndDoc());
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    const QByteArray dati = leggiFile(f);
    switch (c.destinazione) {
    case 3: {
        DocumentoStampa d;
        ASSERT_TRUE(d.carica(f));
        EXPECT_EQ(d.numeroPagine(), 3);
        EXPECT_TRUE(d.testoPagina(2).contains(QStringLiteral("Pagina 3 di 3")));
        EXPECT_EQ(d.immagini.size(), 1);
        break;
    }
    case 6:
        EXPECT_EQ(dati.count("class=\"pagina\""), 3);
        EXPECT_TRUE(dati.contains("Pagina 3 di 3"));
        EXPECT_TRUE(dati.contains("Ditta Esempio Srl"));
        // Pictures sit inside the HTML as base64 data, one for each of the three pages, so the
        // file needs no others beside it.
        EXPECT_EQ(dati.count("<img alt=\"\" src=\"data:image/png;base64,"), 3);
        break;
    case 7:
        EXPECT_TRUE(dati.startsWith("{\\rtf1"));
        // Breaks stand between pages, so three pages have two; the breaks of the Excel sheet are
        // counted likewise.
        EXPECT_EQ(dati.count("\\page\\par"), 2);
        EXPECT_TRUE(dati.contains("Pagina 3 di 3"));
        EXPECT_EQ(dati.count("\\pngblip"), 3);
        break;
    case 8: {
        const QByteArray stringhe = voceZip(f, QStringLiteral("xl/sharedStrings.xml"));
        EXPECT_TRUE(stringhe.contains("Pagina 3 di 3"));
        EXPECT_TRUE(stringhe.contains("Ditta Esempio Srl"));
        EXPECT_FALSE(stringhe.contains("1.234,50")); // written as a number
        const QByteArray foglio = voceZip(f, QStringLiteral("xl/worksheets/sheet1.xml"));
        // The text 1.234,50 loses its thousands point and becomes the cell value 1234.5.
        EXPECT_TRUE(foglio.contains("<v>1234.5</v>"));
        EXPECT_EQ(foglio.count("<brk "), 2);
        EXPECT_TRUE(vociZip(f).contains(QStringLiteral("xl/media/image1.png")));
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Destinazioni,
                         Esportazioni,
                         testing::Values(CasoEsportazione{"File", 3, "Stampe/doc.ant"},
                                         CasoEsportazione{"Html", 6, "doc.HTML"},
                                         CasoEsportazione{"Rtf", 7, "doc.RTF"},
                                         CasoEsportazione{"Excel", 8, "doc.xlsx"}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST_F(StampaTest, HtmlInCartellaNonScrivibile)
{
    clsVelograf v;
    finestre.risposta = [this](SceltaDestinazione &s) {
        s.destinazione = 6;
        s.fileName = percorso(QStringLiteral("manca/doc.HTML"));
    };
    // Picking the destination succeeds even though the folder is missing; the failure shows at
    // EndDoc.
    ASSERT_EQ(v.SelectPrintDestination(), 6);
    disegnaDocumentoEsempio(v, 1);
    EXPECT_FALSE(v.EndDoc());
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Conversione nel formato HTML non effettuata.")});
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Gestione stampe"));
    EXPECT_EQ(avvisi.beep_, 1);
}

// E-mail.

TEST_F(StampaTest, EmailNonSpedisceUnFileVecchio)
{
    const QString pdf = percorso(QStringLiteral("DOC_vecchio.PDF"));
    // The old file sits under the very name the new PDF will get, so sending before writing would
    // attach the wrong document.
    scriviFile(pdf, "%PDF-1.4 documento di ieri");
    clsVelograf v;
    v.setPrintDestination(5);
    v.setFileNamePDF(pdf);
    v.setEmailDestinatario(QStringLiteral("cliente@example.com"));
    v.setEmailDiretto(true);
    disegnaDocumentoEsempio(v, 2);
    ASSERT_TRUE(v.EndDoc());
    ASSERT_EQ(posta.invii.size(), 1);
    const auto &invio = posta.invii[0];
    // Sent without the composer because both a recipient and the direct option are set; a later
    // test gives no recipient and gets the composer.
    EXPECT_TRUE(invio.diretto);
    EXPECT_EQ(invio.messaggio.allegati, QStringList{pdf});
    EXPECT_TRUE(invio.contenuti[0].startsWith("%PDF-"));
    EXPECT_FALSE(invio.contenuti[0].contains("documento di ieri"));
    EXPECT_EQ(paginePdf(pdf), 2);
    // Subject and text that were not set get these defaults, and the subject is also kept in the
    // object.
    EXPECT_EQ(invio.messaggio.oggetto, QStringLiteral("Invio File"));
    EXPECT_EQ(invio.messaggio.messaggio, QStringLiteral("Email automatico con in allegato un file."));
    EXPECT_EQ(v.EmailOggetto(), QStringLiteral("Invio File"));
}

TEST_F(StampaTest, EmailSenzaPdfNonParte)
{
    clsVelograf v;
    v.setPrintDestination(5);
    v.setFileNamePDF(percorso(QStringLiteral("manca/DOC.PDF")));
    disegnaDocumentoEsempio(v, 1);
    EXPECT_FALSE(v.EndDoc());
    EXPECT_TRUE(posta.invii.isEmpty());
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Impossibile generare il file PDF")});
}

TEST_F(StampaTest, EmailCompressaEComposta)
{
    clsVelograf v;
    v.setPrintDestination(5);
    const QString pdf = percorso(QStringLiteral("DOC_1.PDF"));
    v.setFileNamePDF(pdf);
    v.Comprimi = true;
    v.setEmailDiretto(true); // no recipient: the composer is shown
    v.setInviaTramitePEC(true);
    // With PEC on, the message takes its client and priority from the PEC settings, here 2 and 1.
    v.ClientPostaPEC = 2;
    v.PrioritaPEC = 1;
    v.setEmailOggetto(QStringLiteral("Fattura 12"));
    disegnaDocumentoEsempio(v, 1);
    ASSERT_TRUE(v.EndDoc());
    ASSERT_EQ(posta.invii.size(), 1);
    const auto &invio = posta.invii[0];
    EXPECT_FALSE(invio.diretto);
    EXPECT_EQ(invio.messaggio.allegati, QStringList{percorso(QStringLiteral("DOC_1.zip"))});
    EXPECT_TRUE(invio.messaggio.pec);
    EXPECT_EQ(invio.messaggio.clientPosta, 2);
    EXPECT_EQ(invio.messaggio.priorita, 1);
    EXPECT_EQ(invio.messaggio.oggetto, QStringLiteral("Fattura 12"));
    // Zip files begin with PK. The content was recorded while sending, before the archive was
    // deleted.
    EXPECT_TRUE(invio.contenuti[0].startsWith("PK"));
    // The archive is temporary and goes once the mail is handed over; the PDF stays.
    EXPECT_FALSE(QFileInfo::exists(percorso(QStringLiteral("DOC_1.zip"))));
    EXPECT_TRUE(QFileInfo::exists(pdf));
}

TEST_F(StampaTest, EmailCompressaAUnClientCheLeggeDopoTieneLoZip)
{
    // Makes the mail recorder act like a client that returns before it has read the attachment, so
    // deleting the zip on return would be too early.
    posta.leggeDopo = true;
    clsVelograf v;
    v.setPrintDestination(5);
    const QString pdf = percorso(QStringLiteral("DOC_2.PDF"));
    const QString zip = percorso(QStringLiteral("DOC_2.zip"));
    v.setFileNamePDF(pdf);
    v.Comprimi = true;
    disegnaDocumentoEsempio(v, 1);
    ASSERT_TRUE(v.EndDoc());
    ASSERT_EQ(posta.invii.size(), 1);
    EXPECT_EQ(posta.invii[0].messaggio.allegati, QStringList{zip});
    // The client opens the attachment later: it must still be there, complete.
    EXPECT_EQ(vociZip(zip), QStringList{QStringLiteral("DOC_2.PDF")});
    EXPECT_TRUE(QFileInfo::exists(pdf));
    // The system's mail client (xdg-email) is such a client.
    installaPostaStampa(nullptr);
    // The null pointer brings back the system's mail, which answers that attachments may still be
    // unread when it returns.
    EXPECT_FALSE(postaStampa().allegatiLettiAlRitorno());
    installaPostaStampa(&posta);
}

// Saved prints reopened.

TEST_F(StampaTest, StampaSalvataRiconsegnataSenzaToccareLOriginale)
{
    const QString ant = percorso(QStringLiteral("Stampe/vecchia.ANT"));
    QDir().mkpath(percorso(QStringLiteral("Stampe")));
    {
        // One object saves the print and another delivers it, so nothing but the file links them.
        clsVelograf v;
        disegnaDocumentoEsempio(v, 2);
        ASSERT_TRUE(v.SaveDoc(ant));
    }
    // Bytes and modification time are both noted, as a rewrite with equal content would change the
    // time alone.
    const QByteArray prima = leggiFile(ant);
    const QDateTime modificato = QFileInfo(ant).lastModified();
    const QString pdf = percorso(QStringLiteral("riconsegnata.pdf"));
    finestre.fileScelto = ant;
    finestre.risposta = [&pdf](SceltaDestinazione &s) {
        s.destinazione = 4;
        s.fileNamePDF = pdf;
    };
    clsVelograf v;
    v.ManageFilePrinted();
    ASSERT_EQ(finestre.mostrate.size(), 1);
    EXPECT_TRUE(finestre.mostrate[0].disabilitate.contains(2));
    EXPECT_EQ(paginePdf(pdf), 2);
    EXPECT_EQ(leggiFile(ant), prima);
    EXPECT_EQ(QFileInfo(ant).lastModified(), modificato);
}

// A new installation has none of the output folders: each manager makes its own and opens there.
TEST_F(StampaTest, GestoriApronoLeProprieCartelleCreandole)
{
    // Several levels deep, so the whole path has to be made and not just its last folder.
    const QString sdi = percorso(QStringLiteral("ARCHIVI/SDI_FILES/DIM/OUT_FAT/DaInviare"));
    clsVelograf v;
    v.ManageFilePrinted();
    v.ManageFilePdf();
    v.ManageFileXML(nullptr, sdi);
    const QStringList attese{percorso(QStringLiteral("Stampe")), percorso(QStringLiteral("Documenti PDF")), sdi};
    // Folders are recorded in the order of the calls; with no file chosen in the windows, no
    // notice follows.
    EXPECT_EQ(finestre.cartelleGestione, attese);
    for (const QString &c : attese)
        EXPECT_TRUE(QFileInfo(c).isDir()) << c.toStdString();
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

TEST_F(StampaTest, GestionePdfSenzaProgramma)
{
    finestre.fileScelto = percorso(QStringLiteral("a.pdf"));
    esitoApertura = FileStampa::EsitoApertura::NessunProgramma;
    clsVelograf v;
    v.ManageFilePdf();
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].testo, QStringLiteral("Installare nel PC Adobe Acrobat oppure Adobe Acrobat Reader"));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Gestione file PDF"));
    v.ManageFileXML(nullptr, cartella.percorso());
    // The same chosen file and missing program bring no second notice from the XML manager, so the
    // count stays at 1.
    EXPECT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(finestre.gestioni,
              (QList<TipoGestioneFile>{TipoGestioneFile::DocumentiPdf, TipoGestioneFile::FattureXml}));
}

} // namespace
