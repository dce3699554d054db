/*
 * Draws the recorded operations of a print document on a painter and writes whole documents as
 * PDF. scriviPdf sets up the writer with one unit per twip and calls disegnaPagina for each page,
 * which walks the operations in order. Neighbouring texts and lines are gathered and sent out
 * together, and pen changes are held back until needed, to keep the PDF small. The order of these
 * flushes and pen changes decides what lies on top and in which colour.
 */
#include "printing/RendererStampa.h"

#include "printing/CompressionePdf.h"
#include "printing/SuperficieStampa.h"
#include "printing/TestiComposti.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>

#include <optional>

namespace {

// Code 0 and codes outside 1 to 5 give a solid line.
Qt::PenStyle stilePenna(int codice)
{
    switch (codice) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

// Unlike the pen codes, an unknown code here gives nothing: 0 is the solid fill, while 1 and codes
// above 7 leave the inside empty.
Qt::BrushStyle stileRiempimento(int codice)
{
    switch (codice) {
    case 0:
        return Qt::SolidPattern;
    case 2:
        return Qt::HorPattern;
    case 3:
        return Qt::VerPattern;
    case 4:
        return Qt::BDiagPattern;
    case 5:
        return Qt::FDiagPattern;
    case 6:
        return Qt::CrossPattern;
    case 7:
        return Qt::DiagCrossPattern;
    default:
        return Qt::NoBrush;
    }
}

QPen penna(const OperazioneStampa &op)
{
    // Flat caps end a line exactly at its end points, and mitred joins keep rectangle corners
    // sharp.
    QPen pen(QColor::fromRgb(op.colore), op.spessore, stilePenna(op.stile_linea), Qt::FlatCap, Qt::MiterJoin);
    return pen;
}

// The glyphs of consecutive texts in one colour, gathered by font and drawn in one call for
// each: on a PDF every call is a text object with its own font, colour and state, and an invoice
// page holds a few hundred texts in three or four fonts. Glyphs keep their own places, and texts
// in one colour look the same whichever is drawn first.
class LottoTesti
{
public:
    bool vuoto() const { return m_font.isEmpty(); }
    QRgb colore() const { return m_colore; }

    void aggiungi(QRgb colore, const TestoComposto &t, QPointF origine)
    {
        m_colore = colore;
        for (const QGlyphRun &g : t.glifi) {
            // Underlined or struck-out text draws its line along its own run.
            if (g.flags() != QGlyphRun::GlyphRunFlags()) {
                m_decorati.append({g, origine});
                continue;
            }
            // The pointer leads into m_font and holds only until the next fontDi call, which may
            // append and move the list.
            Font *f = fontDi(g.rawFont());
            const QList<quint32> indici = g.glyphIndexes();
            const QList<QPointF> posizioni = g.positions();
            // Stopping at the shorter list keeps indices and positions paired in the gathered run.
            for (qsizetype i = 0; i < indici.size() && i < posizioni.size(); ++i) {
                f->indici.append(indici.at(i));
                // The origin is added here because texts from different places share one run drawn
                // at (0,0): origin (100,200) and glyph (5,0) are kept as (105,200).
                f->posizioni.append(origine + posizioni.at(i));
            }
        }
    }

    // Uses the painter's current pen, so the caller sets the colour first. The lists are emptied
    // afterwards and the batch can be filled again.
    void disegna(QPainter &p)
    {
        for (const Font &f : std::as_const(m_font)) {
            QGlyphRun g;
            g.setRawFont(f.font);
            g.setGlyphIndexes(f.indici);
            g.setPositions(f.posizioni);
            p.drawGlyphRun(QPointF(0, 0), g);
        }
        for (const auto &[g, origine] : std::as_const(m_decorati))
            p.drawGlyphRun(origine, g);
        m_font.clear();
        m_decorati.clear();
    }

private:
    struct Font
    {
        QRawFont font;
        QList<quint32> indici;
        QList<QPointF> posizioni;
    };
    Font *fontDi(const QRawFont &font)
    {
        for (Font &f : m_font)
            if (f.font == font)
                return &f;
        m_font.append({font, {}, {}});
        return &m_font.last();
    }

    QRgb m_colore = 0;
    QList<Font> m_font;
    QList<std::pair<QGlyphRun, QPointF>> m_decorati;
};

} // namespace

// An index outside the document draws nothing. The painter's state is saved and restored, so the
// caller's pen, brush and hints survive.
void RendererStampa::disegnaPagina(QPainter &p, const DocumentoStampa &d, int indice)
{
    if (indice < 0 || indice >= d.numeroPagine())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setBrush(Qt::NoBrush);
    LottoTesti testi;
    const auto disegnaTesti = [&] {
        if (testi.vuoto())
            return;
        // Sets the pen without going through usaPenna, so pennaAttuale does not know of it; the
        // text case resets it for that reason.
        p.setPen(QColor::fromRgb(testi.colore()));
        testi.disegna(p);
    };
    // The pen and brush set only when they change: on a PDF each change is written out.
    std::optional<QPen> pennaAttuale;
    const auto usaPenna = [&](const QPen &pen) {
        if (pennaAttuale && *pennaAttuale == pen)
            return;
        p.setPen(pen);
        pennaAttuale = pen;
    };
    // Consecutive lines with one pen go out as one path.
    QList<QLineF> linee;
    const auto disegnaLinee = [&] {
        if (linee.isEmpty())
            return;
        p.drawLines(linee.constData(), int(linee.size()));
        linee.clear();
    };
    for (const OperazioneStampa &op : d.pagine[indice].operazioni) {
        // A shape must lie over the texts listed before it, so those go out first.
        if (op.tipo != TipoOperazione::Testo)
            disegnaTesti();
        // Gathered lines are drawn with the pen now set, so they must go out before usaPenna
        // changes it. A line with an equal pen just joins them.
        if (op.tipo != TipoOperazione::Linea || (pennaAttuale && !(*pennaAttuale == penna(op))))
            disegnaLinee();
        switch (op.tipo) {
        case TipoOperazione::Testo: {
            // The glyphs the surface laid out when it measured the line, drawn as they are.
            const auto composto = testoComposto(op.font, op.testo);
            // A batch has one colour: the old texts go out before aggiungi overwrites it.
            if (!testi.vuoto() && testi.colore() != op.colore)
                disegnaTesti();
            // Subtracting the ascent turns the baseline into the top of the text: baseline 1000
            // and ascent 150 place the origin at y 850.
            testi.aggiungi(op.colore, *composto, QPointF(op.area.left(), op.linea_base - composto->ascesa));
            // Makes the next line or shape set its pen again, even if equal to the last one used,
            // since drawing the texts changes the painter's pen.
            pennaAttuale.reset();
            break;
        }
        case TipoOperazione::Linea:
            usaPenna(penna(op));
            linee.append(QLineF(op.area.topLeft(), op.area.bottomRight()));
            break;
        case TipoOperazione::Rettangolo:
            usaPenna(penna(op));
            p.setBrush(QBrush(QColor::fromRgb(op.riempimento), stileRiempimento(op.stile_riempimento)));
            p.drawRect(op.area);
            // Back to no brush, otherwise the next ellipse would be filled with this rectangle's
            // pattern.
            p.setBrush(Qt::NoBrush);
            break;
        case TipoOperazione::Ellisse:
            usaPenna(penna(op));
            p.drawEllipse(op.area);
            break;
        case TipoOperazione::Immagine:
            // An index with no image in the document is skipped; otherwise the image is scaled to
            // fill the area.
            if (op.immagine >= 0 && op.immagine < d.immagini.size())
                p.drawImage(op.area, d.immagini[op.immagine]);
            break;
        }
    }
    // No operation follows the last one to trigger a flush, so what is still gathered goes out
    // here, before restore() brings back the caller's state.
    disegnaTesti();
    disegnaLinee();
    p.restore();
}

bool RendererStampa::scriviPdf(const DocumentoStampa &d, const QString &percorso, const QString &titolo)
{
    if (d.vuoto())
        return false;
    // Both objects are declared before the writer and so outlive it and the painter, as locals are
    // destroyed in reverse order.
    const CompressioneRapida rapida;
    const MemoriaScritturaPdf memoria;
    QPdfWriter w(percorso);
    w.setCreator(QStringLiteral("Corvella"));
    if (!titolo.isEmpty())
        w.setTitle(titolo);
    // One device unit per twip: the document's coordinates go in unchanged.
    w.setResolution(static_cast<int>(TwipsPerPollice));
    // The first page exists as soon as the painter begins, so its layout is set before that.
    w.setPageLayout(impaginazione(d.pagine.first()));
    QPainter p;
    if (!p.begin(&w))
        return false;
    for (int i = 0; i < d.numeroPagine(); ++i) {
        if (i > 0) {
            // A new layout applies from the next page on, so it is set before newPage(); pages may
            // differ in size and direction.
            w.setPageLayout(impaginazione(d.pagine[i]));
            if (!w.newPage())
                return false;
        }
        disegnaPagina(p, d, i);
    }
    // end() completes the file, so its result counts towards success.
    return p.end();
}

QPageLayout RendererStampa::impaginazione(const PaginaStampa &pagina)
{
    // QPageLayout turns the sheet itself for Landscape, so the size is given upright. At 20 twips
    // a point, 16838 x 11906 twips is 841.9 x 595.3 points: wider than high, so it is passed as
    // 595.3 x 841.9 with Landscape. A square page counts as Portrait.
    const QSizeF punti = pagina.formato / TwipsPerPunto;
    const bool orizzontale = punti.width() > punti.height();
    const QSizeF verticale = orizzontale ? punti.transposed() : punti;
    // ExactMatch keeps a custom size from snapping to a near standard one, and zero margins leave
    // the origin at the paper's corner.
    return QPageLayout(QPageSize(verticale, QPageSize::Point, QString(), QPageSize::ExactMatch),
                       orizzontale ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}
