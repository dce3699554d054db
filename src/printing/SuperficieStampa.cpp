/*
 * Turns text, boxes, lines, circles and pictures into placed operations, stored page by page in a
 * document that is delivered later. Public fields such as font, colours, margins and position are
 * read at the moment of each call and copied into the operation, so a later change affects later
 * drawing alone. Text passes through measuring, wrapping and alignment before it is stored.
 * Starting a document or a page moves the position to the margins, and drawing with no document at
 * all starts one.
 */
#include "printing/SuperficieStampa.h"

#include "printing/TestiComposti.h"

#include <QFontMetricsF>
#include <QPageSize>

#include <cmath>

namespace {

// Line width drawn for width 0: the thinnest line that still shows on paper and on screen.
constexpr double SpessoreMinimo = 8.0;

// Qt defines A4 in millimetres, 210 by 297, which gives about 11906 by 16838 twips.
QSizeF cartaA4()
{
    const QSizeF mm = QPageSize(QPageSize::A4).definitionSize();
    return {mm.width() * TwipsPerPollice / 25.4, mm.height() * TwipsPerPollice / 25.4};
}

} // namespace

SuperficieStampa::SuperficieStampa()
    : carta(cartaA4())
{}

// Built at the first call and kept until the program ends. Two print objects alive together on it
// would write into the same document.
SuperficieStampa &SuperficieStampa::condivisa()
{
    static SuperficieStampa s;
    return s;
}

// Throws away the pages of the previous document. The page takes its size from the paper and
// orientation of this moment, so set both before; the margins too, since the position starts from
// them.
void SuperficieStampa::avviaDocumento()
{
    m_documento.svuota();
    m_pagina = 0;
    m_inCorso = true;
    x = margineSinistro;
    y = margineSuperiore;
    PaginaStampa p;
    p.formato = {larghezzaPagina(), altezzaPagina()};
    m_documento.pagine.append(p);
}

// With no document in progress one is started first, clearing a finished one; the call then leaves
// an empty page 1 and makes page 2 current.
void SuperficieStampa::nuovaPagina()
{
    if (!m_inCorso)
        avviaDocumento();
    PaginaStampa p;
    p.formato = {larghezzaPagina(), altezzaPagina()};
    m_documento.pagine.append(p);
    m_pagina = m_documento.numeroPagine() - 1;
    x = margineSinistro;
    y = margineSuperiore;
}

// The pages stay, so that the destinations can still read them through documento().
void SuperficieStampa::terminaDocumento()
{
    m_inCorso = false;
}

void SuperficieStampa::annullaDocumento()
{
    m_inCorso = false;
    m_documento.svuota();
    m_pagina = 0;
}

// The document counts as finished: a later nuovaPagina starts over and clears it, while drawing
// adds to its first page.
void SuperficieStampa::impostaDocumento(const DocumentoStampa &d)
{
    m_documento = d;
    m_pagina = 0;
    m_inCorso = false;
}

// m_pagina counts from 0 and goes back to 0 wherever the pages are cleared or replaced, so it
// stays inside the list. Use the reference before another page is appended, which may move the
// pages in memory.
PaginaStampa &SuperficieStampa::paginaCorrente()
{
    if (!m_inCorso && m_documento.vuoto())
        avviaDocumento();
    if (m_documento.vuoto()) {
        PaginaStampa p;
        p.formato = {larghezzaPagina(), altezzaPagina()};
        m_documento.pagine.append(p);
        m_pagina = 0;
    }
    return m_documento.pagine[m_pagina];
}

QFont SuperficieStampa::fontQt(const FontStampa &f)
{
    // Sized in pixels of one twip each, unhinted: the advance widths are then the same on
    // every device and at every zoom, and drawing in twip coordinates needs no conversion.
    QFont q(famigliaFont(f.nome));
    // 10 points become 200 pixels. Qt refuses a pixel size of 0 or less, hence the minimum of 1.
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.punti * TwipsPerPunto))));
    q.setBold(f.grassetto);
    q.setItalic(f.corsivo);
    q.setUnderline(f.sottolineato);
    q.setHintingPreference(QFont::PreferNoHinting);
    // spezzaTesto adds up the widths of single words; with kerning the sum could differ from the
    // width of the whole line.
    q.setKerning(false);
    return q;
}

// Keeps the metrics of one font and rebuilds them when the font field differs from the one
// measured. Callers just change font and need no notice; the reference must not be used past such
// a change.
const QFontMetricsF &SuperficieStampa::metriche() const
{
    if (!m_metriche || !(m_fontMetriche == font)) {
        m_metriche.emplace(fontQt(font));
        m_fontMetriche = font;
    }
    return *m_metriche;
}

// Line breaks and tabs go straight to the font metrics, because the store of laid-out texts takes
// single lines.
double SuperficieStampa::larghezzaTesto(const QString &t) const
{
    // A line is laid out once: its drawing reuses the glyphs measured here.
    if (t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r')) || t.contains(QLatin1Char('\t')))
        return metriche().horizontalAdvance(t);
    return testoComposto(font, t)->larghezza;
}

double SuperficieStampa::altezzaRiga() const
{
    return metriche().lineSpacing();
}

// Splits at line breaks, then fills each line word by word, and cuts a word that is too wide
// alone. A width of 0 or less means no wrapping, and empty paragraphs stay as empty lines.
QStringList SuperficieStampa::spezzaTesto(const QString &t, double larghezza) const
{
    // Most texts are one line that fits.
    if (!t.contains(QLatin1Char('\n')) && !t.contains(QLatin1Char('\r')) && !t.contains(QLatin1Char('\t'))
        && (larghezza <= 0 || larghezzaTesto(t) <= larghezza))
        return {t};
    const QFontMetricsF &fm = metriche();
    QStringList righe;
    QString testo = t;
    // Before the lone "\r": the other way round, each "\r\n" would become two line breaks.
    testo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    testo.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    testo.replace(QLatin1Char('\t'), QLatin1String("    "));
    for (const QString &paragrafo : testo.split(QLatin1Char('\n'))) {
        if (larghezza <= 0 || larghezzaTesto(paragrafo) <= larghezza) {
            righe.append(paragrafo);
            continue;
        }
        QString riga;
        // A line's width is the sum of its words' (blanks before each included): no kerning,
        // and nothing joins across a blank. Words recur, and each is laid out once.
        double larghezzaRiga = 0;
        qsizetype i = 0;
        const qsizetype n = paragrafo.size();
        while (i < n) {
            // Next word with the blanks that precede it.
            qsizetype j = i;
            while (j < n && paragrafo[j] == QLatin1Char(' '))
                ++j;
            while (j < n && paragrafo[j] != QLatin1Char(' '))
                ++j;
            const QString parola = paragrafo.mid(i, j - i);
            const double larghezzaParola = larghezzaTesto(parola);
            // Example with width 1000 and words of 400 each: two make 800, the third would make
            // 1200, so the line is closed and the third word is tried again on an empty one.
            if (larghezzaRiga + larghezzaParola <= larghezza) {
                riga += parola;
                larghezzaRiga += larghezzaParola;
                i = j;
                continue;
            }
            // i stays on the word and passes just the blanks before it, so the next line starts
            // without them and the word is measured again.
            if (!riga.isEmpty()) {
                righe.append(riga);
                riga.clear();
                larghezzaRiga = 0;
                while (i < n && paragrafo[i] == QLatin1Char(' '))
                    ++i;
                continue;
            }
            // One word wider than the line: cut it where it no longer fits.
            QString pezzo;
            qsizetype k = i;
            while (k < j && fm.horizontalAdvance(pezzo + paragrafo[k]) <= larghezza)
                pezzo += paragrafo[k++];
            // At least one character is taken even when none fits; otherwise i would not advance
            // and the loop would not end.
            if (pezzo.isEmpty())
                pezzo = paragrafo[k++];
            righe.append(pezzo);
            i = k;
        }
        if (!riga.isEmpty())
            righe.append(riga);
    }
    return righe;
}

// Places one line that is already wrapped. With sx 1000, useful width 5000 and text 2000 wide,
// centred text starts at 2500 and right-aligned text at 4000; without a useful width it starts at
// sx.
OperazioneStampa SuperficieStampa::operazioneTesto(const QString &riga,
                                                   double sx,
                                                   double top,
                                                   double larghezzaUtile) const
{
    const QFontMetricsF &fm = metriche();
    const double w = larghezzaTesto(riga);
    double px = sx;
    if (allineamento == 1 && larghezzaUtile > 0)
        px = sx + (larghezzaUtile - w) / 2;
    else if (allineamento == 2 && larghezzaUtile > 0)
        px = sx + larghezzaUtile - w;
    OperazioneStampa op;
    op.tipo = TipoOperazione::Testo;
    op.area = QRectF(px, top, w, fm.lineSpacing());
    op.linea_base = top + fm.ascent();
    op.testo = riga;
    op.font = font;
    op.colore = coloreTesto;
    return op;
}

// Wraps to the room between x and the right margin, stores a line at a time and leaves the
// position at the left margin, one line below. An empty text just moves down a line.
void SuperficieStampa::testo(const QString &t)
{
    const double h = altezzaRiga();
    const double destra = larghezzaPagina() - margineDestro;
    const double limite = altezzaPagina() - margineInferiore;
    const QStringList righe = t.isEmpty() ? QStringList{} : spezzaTesto(t, destra - x);
    bool prima = true;
    for (const QString &riga : righe) {
        // Taken before the page can break, since nuovaPagina moves x to the left margin and the
        // first line would lose its place.
        const double sx = prima ? x : margineSinistro;
        // The last condition lets a line too tall for the page be drawn at the top; without it
        // each line of that kind would leave an empty page behind.
        if (paginaAutomatica && y + h > limite && y > margineSuperiore + 0.5)
            nuovaPagina();
        if (!riga.isEmpty())
            paginaCorrente().operazioni.append(operazioneTesto(riga, sx, y, destra - sx));
        y += h;
        prima = false;
    }
    if (righe.isEmpty())
        y += h;
    x = margineSinistro;
}

// Wraps inside the box and drops the lines that do not fit in its height: in a box 600 high, lines
// of 227 end at 227, 454 and 681, so two are kept. The current position does not move and no page
// is opened.
void SuperficieStampa::casellaTesto(const QString &t, const QRectF &area, bool ombreggiata)
{
    PaginaStampa &p = paginaCorrente();
    const QRectF r = area.normalized();
    if (ombreggiata) {
        OperazioneStampa fondo;
        fondo.tipo = TipoOperazione::Rettangolo;
        fondo.area = r;
        fondo.stile_riempimento = 0;
        fondo.riempimento = qRgb(232, 232, 232);
        fondo.colore = fondo.riempimento;
        fondo.stile_linea = 5;
        p.operazioni.append(fondo);
    }
    // A small inner margin keeps the text off a frame drawn round the box.
    const double pad = 2 * TwipsPerPixel;
    const double h = altezzaRiga();
    double top = r.top();
    for (const QString &riga : spezzaTesto(t, r.width() - 2 * pad)) {
        if (top + h > r.bottom() + 0.5)
            break;
        if (!riga.isEmpty())
            p.operazioni.append(operazioneTesto(riga, r.left() + pad, top, r.width() - 2 * pad));
        top += h;
    }
}

void SuperficieStampa::linea(QPointF da, QPointF a)
{
    OperazioneStampa op;
    op.tipo = TipoOperazione::Linea;
    // Not normalized as a rectangle is: a line drawn upwards has a negative height, and
    // normalizing it would flip a diagonal.
    op.area = QRectF(da, a);
    op.colore = colorePennello;
    op.stile_linea = stileLinea;
    op.spessore = spessoreLinea > 0 ? spessoreLinea : SpessoreMinimo;
    paginaCorrente().operazioni.append(op);
}

// Outline and fill share colorePennello; stileRiempimento goes along with the operation to tell
// how the inside is treated.
void SuperficieStampa::rettangolo(QPointF da, QPointF a)
{
    OperazioneStampa op;
    op.tipo = TipoOperazione::Rettangolo;
    op.area = QRectF(da, a).normalized();
    op.colore = colorePennello;
    op.riempimento = colorePennello;
    op.stile_riempimento = stileRiempimento;
    op.stile_linea = stileLinea;
    op.spessore = spessoreLinea > 0 ? spessoreLinea : SpessoreMinimo;
    paginaCorrente().operazioni.append(op);
}

// The area is the square around the circle: centre 1000,1000 and radius 200 give 800,800 with
// sides of 400. The fill style is fixed, whatever the surface has.
void SuperficieStampa::cerchio(QPointF centro, double raggio)
{
    OperazioneStampa op;
    op.tipo = TipoOperazione::Ellisse;
    op.area = QRectF(centro.x() - raggio, centro.y() - raggio, 2 * raggio, 2 * raggio);
    op.colore = colorePennello;
    op.stile_riempimento = 1;
    op.stile_linea = stileLinea;
    op.spessore = spessoreLinea > 0 ? spessoreLinea : SpessoreMinimo;
    paginaCorrente().operazioni.append(op);
}

void SuperficieStampa::immagine(const QImage &img,
                                QPointF pos,
                                std::optional<double> larghezza,
                                std::optional<double> altezza)
{
    if (img.isNull())
        return;
    // Natural size: the picture's own resolution, 96 dpi when it has none.
    const double dpmX = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() : 3780;
    const double dpmY = img.dotsPerMeterY() > 0 ? img.dotsPerMeterY() : 3780;
    // Pixels over pixels per metre give metres, then inches, then twips: 192 pixels at 96 dpi are
    // 2 inches, about 2880 twips.
    const double nw = img.width() / dpmX * 39.37007874 * TwipsPerPollice;
    const double nh = img.height() / dpmY * 39.37007874 * TwipsPerPollice;
    // With both sizes given the picture is stretched to them. With a width of 1000 alone, a
    // natural size of 2000 by 1000 gives a height of 500.
    double w = larghezza.value_or(nw);
    double h = altezza.value_or(nh);
    // One size alone keeps the picture's proportions.
    if (larghezza && !altezza && nw > 0)
        h = nh * w / nw;
    if (altezza && !larghezza && nh > 0)
        w = nw * h / nh;
    PaginaStampa &p = paginaCorrente();
    OperazioneStampa op;
    op.tipo = TipoOperazione::Immagine;
    op.area = QRectF(pos.x(), pos.y(), w, h);
    op.immagine = m_documento.aggiungiImmagine(img);
    p.operazioni.append(op);
}
