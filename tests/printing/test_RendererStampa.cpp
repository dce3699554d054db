/*
 * Checks the two ends of text output: where words land in a finished PDF, and how wide a line of
 * text is measured. The PDF test records two pages on a SuperficieStampa, writes them out, then
 * has the poppler tools read the file back and compares their word boxes with the recorded areas.
 * The model works in twips and poppler in points, 20 twips to the point. The width test calls
 * testoComposto directly and needs no file.
 */
#include "printing/RendererStampa.h"
#include "printing/SuperficieStampa.h"
#include "printing/TestiComposti.h"

#include <QFontMetricsF>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A word and its box in points, measured from the top left corner of the page.
struct Parola
{
    QString testo;
    double xMin, yMin, xMax, yMax;
};

// Words of a PDF page with their boxes in points, as poppler reads them.
QList<Parola> paroleDelPdf(const QString &pdf, int pagina)
{
    // If pdftotext is missing or gives nothing within 30 seconds the list is empty, and the caller
    // then fails on the first word it looks for.
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"),
             QStringLiteral("-f"),
             QString::number(pagina),
             QStringLiteral("-l"),
             QString::number(pagina),
             pdf,
             QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Matches the word elements written by -bbox. Entities are not decoded, so a text containing &
    // would not be found as typed.
    static const QRegularExpression re(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Parola> parole;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        parole.append({m.captured(5),
                       m.captured(1).toDouble(),
                       m.captured(2).toDouble(),
                       m.captured(3).toDouble(),
                       m.captured(4).toDouble()});
    }
    return parole;
}

// One font setting to print with, together with the name of the font expected inside the PDF.
struct CasoPosizione
{
    const char *nome;
    const char *font;
    double punti;
    bool grassetto;
    bool corsivo;
    int allineamento;
    const char *incorporato; // the font the PDF carries
};

class PosizioniPdf : public testing::TestWithParam<CasoPosizione>
{};

// The PDF puts each word where the page model says, within a point.
TEST_P(PosizioniPdf, ParoleDoveDiceIlModello)
{
    const CasoPosizione &c = GetParam();
    QTemporaryDir dir;
    SuperficieStampa s;
    s.margineSinistro = s.margineSuperiore = s.margineDestro = s.margineInferiore = 567;
    s.avviaDocumento();
    s.font = {QString::fromLatin1(c.font), c.punti, c.grassetto, c.corsivo, false};
    s.allineamento = c.allineamento;
    // The text starts 30 mm across and 40 mm down, at 56.7 twips to the mm.
    s.x = 30 * 56.7;
    s.y = 40 * 56.7;
    s.testo(QStringLiteral("Fattura numero 123 del cliente Rossi Mario, Via Garibaldi 12, "
                           "Bologna: pagamento a trenta giorni fine mese data fattura"));
    s.nuovaPagina();
    // The position is set again after the page break, to a place different from page 1, so that
    // the second page is checked on its own coordinates.
    s.y = 200 * 56.7;
    s.x = 100 * 56.7;
    s.testo(QStringLiteral("Seconda"));
    s.terminaDocumento();
    const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
    ASSERT_TRUE(RendererStampa::scriviPdf(s.documento(), pdf));

    const QString fonts = [&] {
        QProcess p;
        p.start(QStringLiteral("pdffonts"), {pdf});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }();
    // A search inside the output is enough and necessary, because an embedded subset carries a
    // prefix before its font name.
    EXPECT_TRUE(fonts.contains(QString::fromLatin1(c.incorporato))) << fonts.toStdString();

    for (int pagina = 1; pagina <= 2; ++pagina) {
        const auto parole = paroleDelPdf(pdf, pagina);
        const auto &ops = s.documento().pagine[pagina - 1].operazioni;
        ASSERT_FALSE(ops.isEmpty());
        // The index runs on from line to line and never goes back, so a word that occurs twice is
        // not matched again at its earlier place.
        int i = 0;
        for (const auto &op : ops) {
            // The first word of each line: its left edge and its top.
            const QString prima = op.testo.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
            while (i < parole.size() && parole[i].testo != prima)
                ++i;
            ASSERT_LT(i, parole.size()) << prima.toStdString();
            // Twips to points: a left edge at 1701 twips, which is 30 mm, is compared as 85.05
            // points.
            EXPECT_NEAR(parole[i].xMin, op.area.left() / 20.0, 1.0) << prima.toStdString();
            EXPECT_NEAR(parole[i].yMin, op.area.top() / 20.0, 1.0) << prima.toStdString();
            // Steps past the matched word, so the next line searches from the one after it.
            ++i;
        }
    }
}

// The four cases vary family, weight, slant and alignment, where 0 is left, 1 centre and 2 right.
// The name of a case becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Font,
    PosizioniPdf,
    testing::Values(CasoPosizione{"SansSinistra", "Arial", 12, false, false, 0, "LiberationSans"},
                    CasoPosizione{"MonoGrassetto", "Courier New", 10, true, false, 0, "LiberationMono-Bold"},
                    CasoPosizione{"SerifCorsivoDestra", "Times New Roman", 14, false, true, 2, "LiberationSerif-Italic"},
                    CasoPosizione{"StrettoCentro", "Arial Narrow", 9, false, false, 1, "LiberationSansNarrow"}),
    [](const auto &info) { return std::string(info.param.nome); });

// A line is laid out once for measuring and drawing: its width is the font's own advance of
// the text (trailing blanks, accents and a sign the font lacks included), and the glyphs drawn
// advance as far as the line was measured.
TEST(TestiComposti, LarghezzaComeLaMisuraDelCarattere)
{
    // Covers blanks at the end, at the start and alone, accented letters with the euro sign, and
    // characters likely to be drawn from a substitute font.
    const QStringList testi{QStringLiteral("Totale documento"),
                            QStringLiteral("Quantità   "),
                            QStringLiteral("   1.234,56"),
                            QStringLiteral("Perché così: più €"),
                            QStringLiteral("日本 ok"),
                            QStringLiteral(" ")};
    const QList<FontStampa> fonts{{QStringLiteral("Arial"), 10, false, false, false},
                                  {QStringLiteral("Courier New"), 8, true, false, false},
                                  {QStringLiteral("Times New Roman"), 12.5, false, true, true}};
    for (const FontStampa &f : fonts)
        for (const QString &t : testi) {
            const auto c = testoComposto(f, t);
            const double attesa = QFontMetricsF(SuperficieStampa::fontQt(f)).horizontalAdvance(t);
            // Both numbers should come from the same font measure, so the tolerance allows for
            // floating point noise and no more.
            EXPECT_NEAR(c->larghezza, attesa, 1e-6) << f.nome.toStdString() << " " << t.toStdString();
            double avanzamento = 0;
            // A line may be split into several glyph runs, for instance when a substitute font
            // takes over, so the end of the line is the furthest end among them.
            for (const QGlyphRun &g : c->glifi) {
                const QList<quint32> indici = g.glyphIndexes();
                const QList<QPointF> posizioni = g.positions();
                // last() must not be called on an empty list.
                if (indici.isEmpty())
                    continue;
                // A position marks where a glyph starts, so its own advance has to be added: a
                // last glyph at 40 with an advance of 6 ends at 46.
                const QList<QPointF> ultimo = g.rawFont().advancesForGlyphIndexes({indici.last()});
                avanzamento = std::max(avanzamento, posizioni.last().x() + ultimo.first().x());
            }
            EXPECT_NEAR(avanzamento, attesa, 0.5) << f.nome.toStdString() << " " << t.toStdString();
            // The same line in the same font is the same layout.
            EXPECT_EQ(testoComposto(f, t), c);
        }
}

} // namespace
