/*
 * Turns a drawn document into an HTML page, an RTF text or an Excel workbook. The three writers
 * walk the same pages and operations, whose positions are in twips, and share the small conversion
 * helpers at the top. HTML and RTF keep the absolute position of every item they write, while
 * Excel has to deduce rows and columns from where the items begin. Each writer builds its content
 * first and returns true only once the finished file is in place.
 */
#include "printing/EsportazioneStampa.h"

#include "printing/LibreriaXlsx.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

// Twenty twips make a point, so an A4 width of 11906 twips becomes "595.30pt".
QString pt(double twips)
{
    return QString::number(twips / TwipsPerPunto, 'f', 2) + QStringLiteral("pt");
}

// Two hexadecimal digits for each channel, padded with zero; the alpha channel is dropped.
// qRgb(255, 0, 10) gives "#ff000a".
QString coloreCss(QRgb c)
{
    return QStringLiteral("#%1%2%3")
        .arg(qRed(c), 2, 16, QLatin1Char('0'))
        .arg(qGreen(c), 2, 16, QLatin1Char('0'))
        .arg(qBlue(c), 2, 16, QLatin1Char('0'));
}

QByteArray png(const QImage &img)
{
    QByteArray dati;
    QBuffer b(&dati);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return dati;
}

// The lengths are in twips because the svg element's viewBox is: style 1 draws 120 twips (6
// points) and skips 60. The text starts with a space so that it can follow the previous attribute
// directly; solid and absent lines add nothing.
QString trattino(int stile)
{
    switch (stile) {
    case 1:
        return QStringLiteral(" stroke-dasharray=\"120 60\"");
    case 2:
        return QStringLiteral(" stroke-dasharray=\"20 40\"");
    case 3:
        return QStringLiteral(" stroke-dasharray=\"120 40 20 40\"");
    case 4:
        return QStringLiteral(" stroke-dasharray=\"120 40 20 40 20 40\"");
    default:
        return {};
    }
}

// Makes text fit for an RTF body in plain ASCII, which is why the finished file can go through
// toLatin1 without loss. Backslash and braces are RTF syntax and get a backslash in front.
QString escRtf(const QString &t)
{
    QString r;
    for (const QChar c : t) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            r += QLatin1Char('\\') + c;
        else if (u < 128)
            r += c;
        else
            r += QStringLiteral("\\u%1?").arg(static_cast<short>(u));
    }
    return r;
}

// Rounds to the nearest whole twip, halves away from zero; RTF control words take whole numbers
// only.
int tw(double v)
{
    return static_cast<int>(std::lround(v));
}

} // namespace

// Makes each page a positioned block that its items are placed in by absolute coordinates. Lines,
// rectangles and ellipses go into one svg element for the page, texts and pictures become HTML
// elements of their own.
bool EsportazioneStampa::scriviHtml(const DocumentoStampa &d, const QString &percorso, const QString &titolo)
{
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                        "<style>\n"
                        "body{margin:0;padding:16px 0;background:#8a8f96}\n"
                        ".pagina{position:relative;overflow:hidden;background:#fff;margin:0 auto 16px;"
                        "box-shadow:0 2px 6px rgba(0,0,0,.45)}\n"
                        ".pagina svg{position:absolute;left:0;top:0}\n"
                        ".pagina img{position:absolute}\n"
                        ".pagina span{position:absolute;white-space:pre;line-height:1.15}\n"
                        "@media print{body{padding:0;background:none}.pagina{margin:0;box-shadow:none;"
                        "page-break-after:always}}\n"
                        "</style>\n</head>\n<body>\n")
             .arg(titolo.isEmpty() ? QStringLiteral("Stampa") : titolo.toHtmlEscaped());
    for (int i = 0; i < d.numeroPagine(); ++i) {
        const PaginaStampa &p = d.pagine[i];
        h += QStringLiteral("<div class=\"pagina\" id=\"pagina%1\" style=\"width:%2;height:%3\">\n")
                 .arg(i + 1)
                 .arg(pt(p.formato.width()), pt(p.formato.height()));
        // The shapes are written before the rest, so texts and pictures lie over them whatever the
        // drawing order was: a frame drawn after its text does not cover it.
        QString forme;
        QString resto;
        for (const OperazioneStampa &op : p.operazioni) {
            const QString tratto = op.stile_linea == 5 ? QStringLiteral("none") : coloreCss(op.colore);
            switch (op.tipo) {
            case TipoOperazione::Linea:
                forme += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" "
                                        "stroke-width=\"%6\"%7/>\n")
                             .arg(tw(op.area.left()))
                             .arg(tw(op.area.top()))
                             .arg(tw(op.area.right()))
                             .arg(tw(op.area.bottom()))
                             .arg(tratto)
                             .arg(tw(op.spessore))
                             .arg(trattino(op.stile_linea));
                break;
            case TipoOperazione::Rettangolo:
                forme += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" "
                                        "stroke=\"%6\" stroke-width=\"%7\"%8/>\n")
                             .arg(tw(op.area.left()))
                             .arg(tw(op.area.top()))
                             .arg(tw(op.area.width()))
                             .arg(tw(op.area.height()))
                             .arg(op.stile_riempimento == 1 ? QStringLiteral("none") : coloreCss(op.riempimento))
                             .arg(tratto)
                             .arg(tw(op.spessore))
                             .arg(trattino(op.stile_linea));
                break;
            case TipoOperazione::Ellisse:
                forme += QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\" fill=\"none\" "
                                        "stroke=\"%5\" stroke-width=\"%6\"%7/>\n")
                             .arg(tw(op.area.center().x()))
                             .arg(tw(op.area.center().y()))
                             .arg(tw(op.area.width() / 2))
                             .arg(tw(op.area.height() / 2))
                             .arg(tratto)
                             .arg(tw(op.spessore))
                             .arg(trattino(op.stile_linea));
                break;
            case TipoOperazione::Immagine:
                // An operation with no valid picture index is left out. The picture is embedded as
                // base64, so the page needs no other files beside it, but a logo used on ten pages
                // is written ten times.
                if (op.immagine >= 0 && op.immagine < d.immagini.size())
                    resto += QStringLiteral("<img alt=\"\" src=\"data:image/png;base64,%1\" "
                                            "style=\"left:%2;top:%3;width:%4;height:%5\">\n")
                                 .arg(QString::fromLatin1(png(d.immagini[op.immagine]).toBase64()),
                                      pt(op.area.left()),
                                      pt(op.area.top()),
                                      pt(op.area.width()),
                                      pt(op.area.height()));
                break;
            case TipoOperazione::Testo: {
                // The document's own font name comes first and its metric-compatible family
                // second, so the browser falls back on the latter where the former is not
                // installed.
                const QString famiglia = famigliaFont(op.font.nome);
                QString stile = QStringLiteral("left:%1;top:%2;font-family:'%3','%4';font-size:%5pt")
                                    .arg(pt(op.area.left()),
                                         pt(op.area.top()),
                                         op.font.nome.toHtmlEscaped(),
                                         famiglia.toHtmlEscaped())
                                    .arg(op.font.punti);
                if (op.font.grassetto)
                    stile += QStringLiteral(";font-weight:bold");
                if (op.font.corsivo)
                    stile += QStringLiteral(";font-style:italic");
                if (op.font.sottolineato)
                    stile += QStringLiteral(";text-decoration:underline");
                if (op.colore != qRgb(0, 0, 0))
                    stile += QStringLiteral(";color:") + coloreCss(op.colore);
                // Both values go into one arg call, which replaces them together: a "%1" inside
                // the printed text stays as it is.
                resto += QStringLiteral("<span style=\"%1\">%2</span>\n").arg(stile, op.testo.toHtmlEscaped());
                break;
            }
            }
        }
        // The size is given in points and the viewBox in twips, so the shapes can use the twips of
        // the document as they are: 595.30pt of width against 11906 units.
        if (!forme.isEmpty())
            h += QStringLiteral("<svg width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\">\n")
                     .arg(pt(p.formato.width()), pt(p.formato.height()))
                     .arg(tw(p.formato.width()))
                     .arg(tw(p.formato.height()))
                 + forme + QStringLiteral("</svg>\n");
        h += resto + QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body>\n</html>\n");
    // QSaveFile remembers a failed write and then refuses the commit, so the result of write need
    // not be tested here and an earlier file survives a failure.
    QSaveFile f(percorso);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(h.toUtf8());
    return f.commit();
}

// Builds the body first, because the fonts and colours it meets fill the two tables that must
// stand before it in the file. Each text and picture is a frame placed from the page's corner, and
// each shape is a drawing object placed the same way.
bool EsportazioneStampa::scriviRtf(const DocumentoStampa &d, const QString &percorso)
{
    // Fonts and colours are numbered in tables at the head of the file.
    QStringList font;
    QList<QRgb> colori{qRgb(0, 0, 0)};
    auto indiceFont = [&](const QString &n) {
        qsizetype i = font.indexOf(n);
        if (i < 0) {
            font.append(n);
            i = font.size() - 1;
        }
        return static_cast<int>(i);
    };
    // The number is one more than the place in the list, as the colour table opens with an empty
    // entry 0 for the automatic colour. Black is therefore 1, and the first other colour met is 2.
    auto indiceColore = [&](QRgb c) {
        qsizetype i = colori.indexOf(c);
        if (i < 0) {
            colori.append(c);
            i = colori.size() - 1;
        }
        return static_cast<int>(i) + 1;
    };
    QString corpo;
    for (int i = 0; i < d.numeroPagine(); ++i) {
        const PaginaStampa &p = d.pagine[i];
        // The break stands before every page but the first, so the document does not end with an
        // empty page.
        if (i > 0)
            corpo += QStringLiteral("{\\pard\\plain\\page\\par}\n");
        for (const OperazioneStampa &op : p.operazioni) {
            const QRectF r = op.area.normalized();
            switch (op.tipo) {
            case TipoOperazione::Testo:
                // The frame is 240 twips wider than the text, which leaves room for a reader's
                // font that runs slightly wider. The minus in \absh makes the height exact instead
                // of a minimum, and \fs counts half points, so 10 points become 20. The text is
                // the last arg, so a percent sign in it is not taken for a placeholder.
                corpo += QStringLiteral(
                             "{\\pard\\plain\\phpg\\posx%1\\pvpg\\posy%2\\absw%3\\absh-%4"
                             "\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0\\sl0\\sa0\\sb0\\f%5\\fs%6%7%8%9\\cf%10 %11\\par}\n")
                             .arg(tw(r.left()))
                             .arg(tw(r.top()))
                             .arg(tw(r.width() + 240))
                             .arg(tw(r.height()))
                             .arg(indiceFont(op.font.nome))
                             .arg(tw(op.font.punti * 2))
                             .arg(op.font.grassetto ? QStringLiteral("\\b") : QString())
                             .arg(op.font.corsivo ? QStringLiteral("\\i") : QString())
                             .arg(op.font.sottolineato ? QStringLiteral("\\ul") : QString())
                             .arg(indiceColore(op.colore))
                             .arg(escRtf(op.testo));
                break;
            case TipoOperazione::Immagine:
                if (op.immagine >= 0 && op.immagine < d.immagini.size()) {
                    const QImage &img = d.immagini[op.immagine];
                    // The hexadecimal data is the PNG itself: \picw and \pich give its size in
                    // pixels, while the two goal values give the size on paper in twips, the same
                    // as the frame's.
                    corpo += QStringLiteral("{\\pard\\plain\\phpg\\posx%1\\pvpg\\posy%2\\absw%3\\absh-%4"
                                            "{\\pict\\pngblip\\picw%5\\pich%6\\picwgoal%3\\pichgoal%4\n%7}\\par}\n")
                                 .arg(tw(r.left()))
                                 .arg(tw(r.top()))
                                 .arg(tw(r.width()))
                                 .arg(tw(r.height()))
                                 .arg(img.width())
                                 .arg(img.height())
                                 .arg(QString::fromLatin1(png(img).toHex()));
                }
                break;
            case TipoOperazione::Linea:
            case TipoOperazione::Rettangolo:
            case TipoOperazione::Ellisse: {
                const QRgb c = op.colore;
                QString forma;
                if (op.tipo == TipoOperazione::Linea) {
                    // The ends are relative to the corner of the normalised box, which keeps the
                    // slope of a line drawn backwards. From (1000, 500) to (400, 900) the box
                    // begins at (400, 500) and the ends are (600, 0) and (0, 400).
                    const QPointF a = op.area.topLeft() - r.topLeft();
                    const QPointF b = op.area.bottomRight() - r.topLeft();
                    forma = QStringLiteral("\\dpline\\dpptx%1\\dppty%2\\dpptx%3\\dppty%4")
                                .arg(tw(a.x()))
                                .arg(tw(a.y()))
                                .arg(tw(b.x()))
                                .arg(tw(b.y()));
                } else {
                    forma = op.tipo == TipoOperazione::Rettangolo ? QStringLiteral("\\dprect")
                                                                  : QStringLiteral("\\dpellipse");
                }
                // Any filled rectangle is written with a solid pattern, hatches included, with the
                // same colour as foreground and background.
                QString riempi;
                if (op.tipo == TipoOperazione::Rettangolo && op.stile_riempimento != 1)
                    riempi = QStringLiteral("\\dpfillpat1\\dpfillfgcr%1\\dpfillfgcg%2\\dpfillfgcb%3"
                                            "\\dpfillbgcr%1\\dpfillbgcg%2\\dpfillbgcb%3")
                                 .arg(qRed(op.riempimento))
                                 .arg(qGreen(op.riempimento))
                                 .arg(qBlue(op.riempimento));
                corpo += QStringLiteral("{\\*\\do\\dobxpage\\dobypage\\dodhgt%1%2\\dpx%3\\dpy%4\\dpxsize%5"
                                        "\\dpysize%6%7\\dplinew%8\\dplinecor%9\\dplinecog%10\\dplinecob%11}\n")
                             .arg(8192 + static_cast<int>(corpo.size() % 1000))
                             .arg(forma)
                             .arg(tw(r.left()))
                             .arg(tw(r.top()))
                             .arg(tw(r.width()))
                             .arg(tw(r.height()))
                             .arg(op.stile_linea == 5 ? QStringLiteral("\\dplinehollow") : riempi)
                             .arg(tw(op.spessore))
                             .arg(qRed(c))
                             .arg(qGreen(c))
                             .arg(qBlue(c));
                // The place for the fill was taken by \dplinehollow above. The object ends with a
                // brace and a line feed, so two characters from the end is just inside the closing
                // brace.
                if (op.stile_linea == 5 && !riempi.isEmpty())
                    corpo.insert(corpo.size() - 2, riempi);
                break;
            }
            }
        }
    }
    // One paper size serves the whole file, taken from the first page; a document without pages
    // gets A4, 11906 by 16838 twips.
    const QSizeF f = d.vuoto() ? QSizeF(11906, 16838) : d.pagine.first().formato;
    QString t = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl");
    // The header names font 0 as the default, so the table needs an entry even when the document
    // has no text.
    if (font.isEmpty())
        font.append(QStringLiteral("Arial"));
    for (int i = 0; i < font.size(); ++i)
        t += QStringLiteral("{\\f%1\\fnil %2;}").arg(i).arg(escRtf(font[i]));
    t += QStringLiteral("}\n{\\colortbl;");
    for (QRgb c : colori)
        t += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
    t += QStringLiteral("}\n\\paperw%1\\paperh%2%3\\margl0\\margr0\\margt0\\margb0\n")
             .arg(tw(f.width()))
             .arg(tw(f.height()))
             .arg(f.width() > f.height() ? QStringLiteral("\\landscape") : QString());
    t += corpo + QStringLiteral("}\n");
    QSaveFile out(percorso);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(t.toLatin1());
    return out.commit();
}

// Lays the document out on one sheet. Columns come from the left edges found in the whole
// document, rows from the top edges of each page, and pages follow one another downwards. Only
// texts and pictures are carried over; lines, rectangles and ellipses are left out.
bool EsportazioneStampa::scriviExcel(const DocumentoStampa &d, const QString &percorso)
{
    // Columns: the places where texts begin, gathered from the whole document (2 mm apart at
    // least), so that a column of figures stays one column on every page.
    constexpr double Vicino = 113.4;
    QList<double> inizi;
    for (const auto &p : d.pagine)
        for (const auto &op : p.operazioni)
            if (op.tipo == TipoOperazione::Testo || op.tipo == TipoOperazione::Immagine)
                inizi.append(op.area.left());
    std::sort(inizi.begin(), inizi.end());
    QList<double> colonne;
    // Each edge is compared with the start of the last column, not with the edge before it, so a
    // run of close edges cannot stretch a column without end. Edges 500, 560 and 700 give columns
    // at 500 and 700.
    for (double x : inizi)
        if (colonne.isEmpty() || x - colonne.last() > Vicino)
            colonne.append(x);
    // Gives the last column that begins no more than 113.4 twips to the right of x. With columns
    // at 500 and 700, 560 reaches 673.4 and falls in column 0.
    auto colonna = [&](double x) {
        int c = 0;
        for (int i = 0; i < colonne.size(); ++i)
            if (colonne[i] <= x + Vicino)
                c = i;
        return static_cast<lxw_col_t>(c);
    };

    // Without the library's functions the export ends here, before any file on disk is touched.
    const Xlsx::Funzioni *xl = Xlsx::funzioni();
    if (!xl)
        return false;
    // The workbook is written beside the target under another name, so the earlier file stays
    // until the new one is complete. A leftover from an interrupted export is removed first.
    const QString temp = percorso + QStringLiteral(".part");
    QFile::remove(temp);
    lxw_workbook *wb = xl->workbook_new(QFile::encodeName(temp).constData());
    if (!wb)
        return false;
    lxw_worksheet *ws = xl->workbook_add_worksheet(wb, "Foglio1");
    QHash<QString, lxw_format *> formati;
    // Formats are shared between cells through this map, since a workbook would otherwise gain one
    // for every text. They belong to the workbook, which frees them when it is closed.
    auto formato = [&](const FontStampa &f, bool numero) {
        const QString chiave
            = QStringLiteral("%1|%2|%3|%4|%5").arg(f.nome).arg(f.punti).arg(f.grassetto).arg(f.corsivo).arg(numero);
        auto it = formati.find(chiave);
        if (it != formati.end())
            return it.value();
        lxw_format *fm = xl->workbook_add_format(wb);
        xl->format_set_font_name(fm, famigliaFont(f.nome).toUtf8().constData());
        xl->format_set_font_size(fm, f.punti);
        if (f.grassetto)
            xl->format_set_bold(fm);
        if (f.corsivo)
            xl->format_set_italic(fm);
        if (f.sottolineato)
            xl->format_set_underline(fm, LXW_UNDERLINE_SINGLE);
        if (numero)
            xl->format_set_num_format(fm, "#,##0.00");
        formati.insert(chiave, fm);
        return fm;
    };
    // Only figures with a decimal comma count as numbers: "1.234,56" and "-1234,5" match, while
    // "12" and "1.234" stay text, so whole-number codes keep their form.
    static const QRegularExpression numeroItaliano(QStringLiteral(R"re(^-?\d{1,3}(\.\d{3})*,\d+$|^-?\d+,\d+$)re"));

    QList<lxw_row_t> interruzioni;
    lxw_row_t rigaBase = 0;
    QList<QByteArray> immagini; // kept alive until the workbook is closed
    for (int i = 0; i < d.numeroPagine(); ++i) {
        const PaginaStampa &p = d.pagine[i];
        if (i > 0)
            interruzioni.append(rigaBase);
        // Rows: texts whose tops lie within half a line of each other share one.
        QList<double> tops;
        for (const auto &op : p.operazioni)
            if (op.tipo == TipoOperazione::Testo || op.tipo == TipoOperazione::Immagine)
                tops.append(op.area.top());
        std::sort(tops.begin(), tops.end());
        QList<double> righe;
        // Tops 1000, 1040 and 1200 give rows at 1000 and 1200: 1040 is only 40 twips below the
        // first, 1200 is 200 below it.
        for (double y : tops)
            if (righe.isEmpty() || y - righe.last() > 100)
                righe.append(y);
        // Turns a height on this page into a row of the sheet by adding rigaBase, the first row of
        // the page.
        auto riga = [&](double y) {
            int r = 0;
            for (int k = 0; k < righe.size(); ++k)
                if (righe[k] <= y + 100)
                    r = k;
            return static_cast<lxw_row_t>(rigaBase + r);
        };
        QMap<QPair<lxw_row_t, lxw_col_t>, QString> celle;
        QMap<QPair<lxw_row_t, lxw_col_t>, FontStampa> fontCelle;
        for (const auto &op : p.operazioni) {
            if (op.tipo == TipoOperazione::Testo) {
                const auto k = qMakePair(riga(op.area.top()), colonna(op.area.left()));
                // Texts that fall in the same cell are joined by a space in drawing order, "Rossi"
                // and "Mario" becoming "Rossi Mario". The cell takes the font of the last one.
                QString &t = celle[k];
                t = t.isEmpty() ? op.testo.trimmed() : t + QLatin1Char(' ') + op.testo.trimmed();
                fontCelle[k] = op.font;
            } else if (op.tipo == TipoOperazione::Immagine && op.immagine >= 0 && op.immagine < d.immagini.size()) {
                const QImage &img = d.immagini[op.immagine];
                // The list may move its byte arrays as it grows, but not the bytes they point to,
                // so the addresses given to the library earlier remain valid.
                immagini.append(png(img));
                lxw_image_options o{};
                // The scale is the wanted size in pixels over the real one: 3000 twips are 200
                // pixels, so a picture 400 pixels wide gets 0.5. An image without width is given 1
                // to avoid a division by zero.
                o.x_scale = img.width() > 0 ? op.area.width() / TwipsPerPixel / img.width() : 1;
                o.y_scale = img.height() > 0 ? op.area.height() / TwipsPerPixel / img.height() : 1;
                xl->worksheet_insert_image_buffer_opt(ws,
                                                      riga(op.area.top()),
                                                      colonna(op.area.left()),
                                                      reinterpret_cast<const unsigned char *>(
                                                          immagini.last().constData()),
                                                      static_cast<size_t>(immagini.last().size()),
                                                      &o);
            }
        }
        for (auto it = celle.cbegin(); it != celle.cend(); ++it) {
            const QString &t = it.value();
            if (numeroItaliano.match(t).hasMatch()) {
                QString n = t;
                n.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
                xl->worksheet_write_number(ws,
                                           it.key().first,
                                           it.key().second,
                                           n.toDouble(),
                                           formato(fontCelle[it.key()], true));
            } else {
                xl->worksheet_write_string(ws,
                                           it.key().first,
                                           it.key().second,
                                           t.toUtf8().constData(),
                                           formato(fontCelle[it.key()], false));
            }
        }
        // One empty row separates the pages, and a page without items still takes a row. Three
        // rows on the first page make the second begin at row index 4; since the base grows by at
        // least 2, a later page never has a break at 0.
        rigaBase += static_cast<lxw_row_t>(std::max<qsizetype>(righe.size(), 1)) + 1;
    }
    // Column widths follow the distance to the next column (about 105 twips a character).
    for (int c = 0; c < colonne.size(); ++c) {
        // The last column has no neighbour to measure against and gets 1700 twips, about 16
        // characters. A gap of 2100 gives 20, and the clamp keeps the result between 2 and 80.
        const double larghezza = c + 1 < colonne.size() ? colonne[c + 1] - colonne[c] : 1700;
        xl->worksheet_set_column(ws,
                                 static_cast<lxw_col_t>(c),
                                 static_cast<lxw_col_t>(c),
                                 std::clamp(larghezza / 105.0, 2.0, 80.0),
                                 nullptr);
    }
    // The library reads the breaks up to a zero, so the list must end with one; a single page
    // leaves only that zero and sets no breaks.
    interruzioni.append(0);
    if (interruzioni.size() > 1)
        xl->worksheet_set_h_pagebreaks(ws, interruzioni.data());
    // One page wide and as many high as needed, so wide documents shrink instead of spilling their
    // columns onto extra sheets.
    xl->worksheet_fit_to_pages(ws, 1, 0);
    // The library writes the file when the workbook is closed, so a full disk or an unwritable
    // folder shows up here, and the partial file is removed.
    if (xl->workbook_close(wb) != LXW_NO_ERROR) {
        QFile::remove(temp);
        return false;
    }
    // QFile::rename does not overwrite an existing file, so the target has to be out of the way
    // first.
    QFile::remove(percorso);
    if (!QFile::rename(temp, percorso)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}
