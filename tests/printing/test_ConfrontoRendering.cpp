/*
 * Draws one sample transport document in three ways and checks that the results match: painted to
 * an image as on screen, written to a PDF, and sent down the printer path into a second PDF. The
 * layout goes into the database first, then is read back to record a DocumentoStampa, and that one
 * recording feeds the three outputs. The PDFs are turned back into images at the resolution of the
 * screen image, so that the pages can be compared square by square. A last step moves the layout's
 * origin and draws again, to prove that the comparison notices a shift.
 */
#include "LayoutProva.h"
#include "SupportoStampa.h"

#include "printing/RendererStampa.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"
#include "printing/modStampeParametriche.h"
#include "printing/ui/StampaSuStampante.h"
#include "support/DbTest.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Shared by schermo, rasterizza and differenza. Images made at different resolutions would already
// fail on their size.
constexpr int Dpi = 100;

// A document layout with every kind of graphic and header, body and text-box fields.
void layoutEsempio(DatabaseAzienda &db)
{
    // The final 2 is the vertical origin in mm, which the test later raises to 4 to shift the
    // page.
    layout(db, QStringLiteral("DDT"), 0, 3, 2);
    grafica(db, QStringLiteral("DDT"), QStringLiteral("RETTANGOLO"), 5, 5, 195, 60);
    // The fill has three equal channels, so this grey looks the same whichever way red and blue
    // are ordered.
    grafica(db,
            QStringLiteral("DDT"),
            QStringLiteral("REGIONE"),
            5,
            65,
            195,
            75,
            {{QStringLiteral("ColoreRiempimento"), qint64(0xC0C0C0)}});
    grafica(db, QStringLiteral("DDT"), QStringLiteral("LINEA"), 5, 78, 195, 78);
    grafica(db,
            QStringLiteral("DDT"),
            QStringLiteral("TESTO"),
            10,
            10,
            0,
            0,
            {{QStringLiteral("Testo"), QStringLiteral("DOCUMENTO DI TRASPORTO")},
             {QStringLiteral("Dimensione"), 16},
             {QStringLiteral("Grassetto"), 1}});
    grafica(db,
            QStringLiteral("DDT"),
            QStringLiteral("TEXTBOX"),
            120,
            20,
            70,
            30,
            {{QStringLiteral("Testo"), QStringLiteral("Merce viaggiante a rischio e pericolo del committente")},
             {QStringLiteral("Dimensione"), 9},
             {QStringLiteral("Allineamento"), 2}});
    campo(db, QStringLiteral("DDT"), QStringLiteral("Cliente"), 10, 30, {{QStringLiteral("Dimensione"), 12}});
    campo(db,
          QStringLiteral("DDT"),
          QStringLiteral("Numero"),
          10,
          40,
          {{QStringLiteral("Allineamento"), 2}, {QStringLiteral("Lunghezza"), 8}});
    // The Y of a body field is 0 here because its height on the page comes from the row handed to
    // StampaCampoParametricoCorpo.
    campo(db, QStringLiteral("DDT"), QStringLiteral("Descrizione"), 10, 0, {{QStringLiteral("CampoCorpo"), 1}});
    campo(db,
          QStringLiteral("DDT"),
          QStringLiteral("Quantita"),
          150,
          0,
          {{QStringLiteral("CampoCorpo"), 1}, {QStringLiteral("Maschera"), QStringLiteral("##,###,###,##0.00")}});
}

// The sample document printed with the stored layout, as a document print draws it.
DocumentoStampa documentoEsempio(DatabaseAzienda &db)
{
    SuperficieStampa s;
    // Sizes are in twips, 567 to the centimetre: 21 x 29.7 cm becomes 11907 x 16839.9.
    s.carta = QSizeF(21 * 567, 29.7 * 567);
    clsVelograf v(s);
    StampaGraficaParametrica(v, db, QStringLiteral("DDT"));
    StampaCampoParametrico(v,
                           db,
                           QStringLiteral("DDT"),
                           QStringLiteral("Cliente"),
                           QStringLiteral("Rossi Forniture S.p.A."));
    StampaCampoParametrico(v, db, QStringLiteral("DDT"), QStringLiteral("Numero"), QStringLiteral("125"));
    const QStringList descrizioni{QStringLiteral("Viti autofilettanti 4x30"),
                                  QStringLiteral("Tasselli in nylon 8 mm"),
                                  QStringLiteral("Staffe angolari zincate")};
    for (int i = 0; i < descrizioni.size(); ++i) {
        // Rows fall at 80, 83 and 86 mm, just under the rule drawn at 78.
        const double riga = 80 + i * 3.0;
        StampaCampoParametricoCorpo(v, db, QStringLiteral("DDT"), QStringLiteral("Descrizione"), descrizioni[i], riga);
        // The amount is passed as text with a decimal comma: 1250,5, then 2501,0, then 3751,5.
        StampaCampoParametricoCorpo(v,
                                    db,
                                    QStringLiteral("DDT"),
                                    QStringLiteral("Quantita"),
                                    QString::number(1250.5 * (i + 1), 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')),
                                    riga);
    }
    s.terminaDocumento();
    return s.documento();
}

// The page as the preview window paints it, at the given resolution.
QImage schermo(const DocumentoStampa &d)
{
    // Twips to pixels: 11907 x 16839.9 at 100 dpi and 1440 twips to the inch gives 826.9 x 1169.4,
    // rounded to 827 x 1169.
    const QSizeF f = d.pagine[0].formato * Dpi / TwipsPerPollice;
    QImage img(qRound(f.width()), qRound(f.height()), QImage::Format_RGB32);
    // A new QImage holds undefined pixels. White stands for blank paper, since differenza counts
    // whatever is darker as ink.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Dpi is an int, so this factor depends on TwipsPerPollice being a floating point constant;
    // 100 / 1440 in integers would be 0.
    p.scale(Dpi / TwipsPerPollice, Dpi / TwipsPerPollice);
    RendererStampa::disegnaPagina(p, d, 0);
    return img;
}

// Turns the first page of a PDF into an image through poppler. If the tool writes no file the
// result is a null image, which the caller must test for.
QImage rasterizza(const QString &pdf)
{
    // With -singlefile, pdftoppm adds no page number to the name, so the output is exactly this
    // base plus ".png".
    const QString base = pdf + QStringLiteral("-pagina");
    esegui(QStringLiteral("pdftoppm"),
           {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// How far two renderings of a page differ: the page is cut into 2 mm squares and each
// square's share of ink is compared; the answer is the largest difference of a square
// (0 the same, 1 one square full where the other is blank). Antialiasing and font hinting
// move single pixels; an element out of place empties one square and fills another.
double differenza(const QImage &a, const QImage &b)
{
    // A difference of up to two pixels is put down to rounding, and the common area is compared.
    // Beyond that the pages count as wholly different.
    if (std::abs(a.width() - b.width()) > 2 || std::abs(a.height() - b.height()) > 2)
        return 1;
    // 2 mm at 100 dpi is 7.87 pixels, so a square is 8 x 8. On an 827 x 1169 page the last 3
    // columns and the last row fill no square and are left out.
    const int lato = qRound(2.0 * Dpi / 25.4);
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    double peggiore = 0;
    for (int y0 = 0; y0 + lato <= h; y0 += lato)
        for (int x0 = 0; x0 + lato <= w; x0 += lato) {
            double ia = 0, ib = 0;
            for (int y = y0; y < y0 + lato; ++y)
                for (int x = x0; x < x0 + lato; ++x) {
                    // qGray is 255 for white and 0 for black, so a pixel adds between 0 and 1 and
                    // a full square adds 64.
                    ia += 1 - qGray(a.pixel(x, y)) / 255.0;
                    ib += 1 - qGray(b.pixel(x, y)) / 255.0;
                }
            peggiore = std::max(peggiore, std::abs(ia - ib) / (lato * lato));
        }
    return peggiore;
}

// In a square of 64 pixels, 0.2 is the weight of 12.8 black ones.
constexpr double Tolleranza = 0.2;

using ConfrontoRendering = DbTest;

TEST_P(ConfrontoRendering, SchermoStampanteEPdfDisegnanoLaStessaPagina)
{
    layoutEsempio(db);
    const DocumentoStampa d = documentoEsempio(db);
    // The images show the first page alone, so further pages would go uncompared.
    ASSERT_EQ(d.numeroPagine(), 1);
    const QString cartellaFile = cartella();
    const QString pdf = cartellaFile + QStringLiteral("/documento.pdf");
    const QString stampante = cartellaFile + QStringLiteral("/stampante.pdf");
    ASSERT_TRUE(RendererStampa::scriviPdf(d, pdf));
    // The last argument sends the printer's output to a file, which can then be rasterised like
    // the other PDF.
    ASSERT_TRUE(StampaSuStampante(d, QString(), 1, 1, 1, {}, stampante));

    const QImage video = schermo(d);
    const QImage daPdf = rasterizza(pdf);
    const QImage daStampante = rasterizza(stampante);
    ASSERT_FALSE(daPdf.isNull());
    ASSERT_FALSE(daStampante.isNull());
    // The page's size in pixels, give or take the rounding of its last row.
    EXPECT_LE((daPdf.size() - video.size()).width() + (daPdf.size() - video.size()).height(), 1);
    EXPECT_LE((daStampante.size() - video.size()).width() + (daStampante.size() - video.size()).height(), 1);
    EXPECT_LT(differenza(video, daPdf), Tolleranza);
    EXPECT_LT(differenza(video, daStampante), Tolleranza);
    // Needed besides the two checks above: pages 0.15 lighter and 0.15 darker than the screen in
    // the same square would pass both, yet differ by 0.3.
    EXPECT_LT(differenza(daPdf, daStampante), Tolleranza);

    // The comparison sees the page drawn 2 mm lower.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Stampe parametriche elenco\" SET \"OrigineY\" = 4")));
    // The document has to be recorded again, because d already holds positions worked out from the
    // old origin.
    const double spostata = differenza(video, schermo(documentoEsempio(db)));
    EXPECT_GT(spostata, Tolleranza);
}

// The body of a TEST_P runs only once its suite is instantiated, which is left to this macro.
CORVELLA_SU_ENTRAMBI_I_MOTORI(ConfrontoRendering);

} // namespace
