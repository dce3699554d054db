#include "printing/RendererStampa.h"

#include "printing/CompressionePdf.h"
#include "printing/SuperficieStampa.h"
#include "printing/TestiComposti.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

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
    QPen pen(QColor::fromRgb(op.colore), op.spessore, stilePenna(op.stile_linea), Qt::FlatCap, Qt::MiterJoin);
    return pen;
}

} // namespace

void RendererStampa::disegnaPagina(QPainter &p, const DocumentoStampa &d, int indice)
{
    if (indice < 0 || indice >= d.numeroPagine())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const OperazioneStampa &op : d.pagine[indice].operazioni) {
        switch (op.tipo) {
        case TipoOperazione::Testo: {
            // The glyphs the surface laid out when it measured the line, drawn as they are.
            const auto composto = testoComposto(op.font, op.testo);
            p.setPen(QColor::fromRgb(op.colore));
            const QPointF origine(op.area.left(), op.linea_base - composto->ascesa);
            for (const QGlyphRun &glifi : composto->glifi)
                p.drawGlyphRun(origine, glifi);
            break;
        }
        case TipoOperazione::Linea:
            p.setPen(penna(op));
            p.drawLine(op.area.topLeft(), op.area.bottomRight());
            break;
        case TipoOperazione::Rettangolo:
            p.setPen(penna(op));
            p.setBrush(QBrush(QColor::fromRgb(op.riempimento), stileRiempimento(op.stile_riempimento)));
            p.drawRect(op.area);
            p.setBrush(Qt::NoBrush);
            break;
        case TipoOperazione::Ellisse:
            p.setPen(penna(op));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(op.area);
            break;
        case TipoOperazione::Immagine:
            if (op.immagine >= 0 && op.immagine < d.immagini.size())
                p.drawImage(op.area, d.immagini[op.immagine]);
            break;
        }
    }
    p.restore();
}

bool RendererStampa::scriviPdf(const DocumentoStampa &d, const QString &percorso, const QString &titolo)
{
    if (d.vuoto())
        return false;
    const CompressioneRapida rapida;
    QPdfWriter w(percorso);
    w.setCreator(QStringLiteral("Corvella"));
    if (!titolo.isEmpty())
        w.setTitle(titolo);
    // One device unit per twip: the document's coordinates go in unchanged.
    w.setResolution(static_cast<int>(TwipsPerPollice));
    w.setPageLayout(impaginazione(d.pagine.first()));
    QPainter p;
    if (!p.begin(&w))
        return false;
    for (int i = 0; i < d.numeroPagine(); ++i) {
        if (i > 0) {
            w.setPageLayout(impaginazione(d.pagine[i]));
            if (!w.newPage())
                return false;
        }
        disegnaPagina(p, d, i);
    }
    return p.end();
}

QPageLayout RendererStampa::impaginazione(const PaginaStampa &pagina)
{
    const QSizeF punti = pagina.formato / TwipsPerPunto;
    const bool orizzontale = punti.width() > punti.height();
    const QSizeF verticale = orizzontale ? punti.transposed() : punti;
    return QPageLayout(QPageSize(verticale, QPageSize::Point, QString(), QPageSize::ExactMatch),
                       orizzontale ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}
