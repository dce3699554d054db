/*
 * Reads invoiced turnover from the database and draws charts, on a painter or on a printed page.
 * Both readings share the same period bounds and the same self-invoice filter: one sums a year
 * month by month in memory, the other has the database write a customer ranking per workstation,
 * which elabora must store before prime can read it. The drawing side knows nothing of the
 * database, since the caller puts values and texts into DatiGrafico. From there stampa paints an
 * image through disegna, which picks the form from the kind, takes its axis from scala and leaves
 * cutting of long names to testoTagliato.
 */
#include "reports/GraficiFatturato.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "printing/StampaTesto.h"
#include "printing/clsVelograf.h"

#include <QDate>
#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Self-invoices and integration documents have the invoice kinds 7 to 12 and above 18.
const QString SenzaAutofatture = QStringLiteral(
    " AND (f.\"Tipo fattura\" BETWEEN 0 AND 6 OR f.\"Tipo fattura\" BETWEEN 13 AND 18 OR f.\"Tipo fattura\" IS NULL)");

// The end is exclusive, so the queries compare with >= and <, and a document stored with a time on
// the last day still counts. Month 12 of 2024 gives 1 December 2024 to 1 January 2025; month 0
// gives 1 January 2024 to 1 January 2025.
void periodo(const PeriodoFatturato &p, QDateTime &da, QDateTime &a)
{
    const QDate inizio(p.anno, p.mese == 0 ? 1 : p.mese, 1);
    da = QDateTime(inizio, QTime(0, 0));
    a = QDateTime(p.mese == 0 ? inizio.addYears(1) : inizio.addMonths(1), QTime(0, 0));
}

// The order matters beyond the pie and the bars: line, area, sticks and polar take entry 0, points
// take entry 1. The length is also the limit up to which colore() uses this palette.
const QList<QColor> &colori()
{
    static const QList<QColor> c{QColor(0x1f, 0x4e, 0x9a),
                                 QColor(0xc0, 0x39, 0x2b),
                                 QColor(0x27, 0xae, 0x60),
                                 QColor(0xf3, 0x9c, 0x12),
                                 QColor(0x8e, 0x44, 0xad),
                                 QColor(0x16, 0xa0, 0x85),
                                 QColor(0xd3, 0x54, 0x00),
                                 QColor(0x2c, 0x3e, 0x50),
                                 QColor(0x7f, 0x8c, 0x8d),
                                 QColor(0xe8, 0x43, 0x93),
                                 QColor(0x6b, 0x8e, 0x23),
                                 QColor(0x8b, 0x5a, 0x2b)};
    return c;
}

} // namespace

// Point i must be given the same `quanti` wherever it is drawn, or a slice and its legend square
// could differ in colour. The remainder keeps an index past the palette within the list.
QColor GraficiFatturato::colore(int i, int quanti)
{
    // A slice or a bar of its own colour: past the palette the hues are spread over the circle.
    if (quanti <= colori().size())
        return colori()[i % colori().size()];
    // With 20 points the hue moves 18 degrees a point: 0, 18, 36 and so on. Odd points are also
    // darker (170 against 220), so that neighbours with close hues can still be told apart.
    return QColor::fromHsv((i * 360 / std::max(1, quanti)) % 360, 200, i % 2 ? 170 : 220);
}

// Three outcomes: a text that fits comes back whole, a text without its `coda` at the end is cut
// on the right, and otherwise the width of `coda` is set aside first and the name is cut to what
// remains.
QString GraficiFatturato::testoTagliato(const QFontMetricsF &fm,
                                        const QString &testo,
                                        const QString &coda,
                                        double spazio)
{
    if (fm.horizontalAdvance(testo) <= spazio || coda.isEmpty() || !testo.endsWith(coda))
        return fm.elidedText(testo, Qt::ElideRight, spazio);
    // The value shown after a name is what the user asked to read: the name gives way.
    const double resto = spazio - fm.horizontalAdvance(coda);
    // Not even `coda` fits with something before it: the name goes altogether, and `coda` itself
    // loses its start if it must.
    if (resto <= 0)
        return fm.elidedText(coda, Qt::ElideLeft, spazio);
    return fm.elidedText(testo.chopped(coda.size()), Qt::ElideRight, resto) + coda;
}

// From 0 to 870 the raw step is 174, its power of ten 100 and the ratio 1.74, so the step becomes
// 200 and the axis runs from 0 to 1000 with six labels. With a lowest value of -50 the raw step is
// 184, the step again 200 and the axis starts at -200.
GraficiFatturato::Scala GraficiFatturato::scala(double minimo, double massimo)
{
    Scala s;
    // Zero is kept on the axis because bars, area and sticks start from it. When there is no span,
    // as with values that are all zero, one unit is added: a span of 0 would reach log10(0) below.
    minimo = std::min(0.0, minimo);
    if (massimo <= minimo)
        massimo = minimo + 1;
    // A round step: 1, 2 or 5 times a power of ten, about five to the axis.
    const double grezzo = (massimo - minimo) / 5;
    const double potenza = std::pow(10, std::floor(std::log10(grezzo)));
    s.passo = grezzo / potenza <= 1   ? potenza
              : grezzo / potenza <= 2 ? 2 * potenza
              : grezzo / potenza <= 5 ? 5 * potenza
                                      : 10 * potenza;
    // Both ends move outwards to a multiple of the step, so zero falls on a scale line. The 1e-9
    // absorbs division noise: a quotient that comes out a hair above 5 would otherwise add an
    // empty sixth step.
    s.minimo = std::floor(minimo / s.passo + 1e-9) * s.passo;
    s.massimo = std::ceil(massimo / s.passo - 1e-9) * s.passo;
    // Every label with the decimals its step needs, so that 0,5 and 1,0 read alike.
    const int decimali = s.passo >= 1 ? 0 : std::min(4, int(std::ceil(-std::log10(s.passo) - 1e-9)));
    // The value is computed from k rather than by adding the step repeatedly, so rounding errors
    // do not pile up. The half step of tolerance keeps the last label when it lands slightly above
    // the maximum.
    for (int k = 0;; ++k) {
        const double v = s.minimo + k * s.passo;
        if (v > s.massimo + s.passo / 2)
            break;
        s.valori << v;
        // A value within half a step of zero can only be zero with rounding noise; it is written
        // as a plain 0 so that no label shows a tiny or negative zero.
        s.testi << FormattaNumero(std::abs(v) < s.passo / 2 ? 0.0 : v, decimali);
    }
    return s;
}

namespace {

enum class Forma { Torta, Barre, BarreOrizzontali, Linea, Area, Punti, Polare, Aste };

// The number is the position in tipi() counted from 1, so the two must change together. Kinds 3
// and 4 reach the default, as does a number outside the list: both give vertical bars.
Forma forma(int tipo)
{
    switch (tipo) {
    case 1:
    case 2:
        return Forma::Torta;
    case 5:
        return Forma::BarreOrizzontali;
    case 6:
    case 7:
        return Forma::Linea;
    case 8:
        return Forma::Area;
    case 9:
        return Forma::Punti;
    case 10:
        return Forma::Polare;
    case 11:
        return Forma::Aste;
    default:
        return Forma::Barre;
    }
}

// Negative values count as 0 in the total and get no slice, so the slices add up to the full
// circle. The legend still lists their texts, which keeps point numbers and colours aligned.
void disegnaTorta(QPainter &p, const QRectF &area, const DatiGrafico &g)
{
    double totale = 0;
    for (double v : g.valori)
        totale += std::max(0.0, v);
    // At most 55% of the width goes to the circle, which leaves the rest for the legend; a low
    // area shrinks it further.
    const double lato = std::min(area.width() * 0.55, area.height());
    const QRectF cerchio(area.left(), area.top() + (area.height() - lato) / 2, lato, lato);
    p.setPen(QPen(Qt::black, 0));
    double angolo = 90 * 16;
    for (int i = 0; i < g.valori.size(); ++i) {
        if (totale <= 0 || g.valori[i] <= 0)
            continue;
        // Qt measures pie angles in sixteenths of a degree, counterclockwise from three o'clock.
        // Starting at 90 * 16 with negative spans makes the slices run clockwise from the top:
        // values 30 and 10 give -4320 and -1440. The running angle stays a double and is rounded
        // when drawn, so rounding errors do not add up to a gap.
        const double ampiezza = -g.valori[i] / totale * 360 * 16;
        p.setBrush(GraficiFatturato::colore(i, int(g.valori.size())));
        p.drawPie(cerchio, qRound(angolo), qRound(ampiezza));
        angolo += ampiezza;
    }
    // Without a positive value there is nothing to share out, and a bare circle stands in for the
    // slices.
    if (totale <= 0)
        p.drawEllipse(cerchio);
    // The legend beside the pie.
    const double riga = std::min(area.height() / std::max<qsizetype>(1, g.testi.size()), p.fontMetrics().height() * 1.3);
    // The row height was limited to the area height divided by the number of texts, so a long
    // legend gets closer rows instead of running past the bottom.
    double y = area.top();
    for (int i = 0; i < g.testi.size(); ++i, y += riga) {
        const QRectF quadrato(cerchio.right() + riga, y + riga * 0.2, riga * 0.6, riga * 0.6);
        // The slices count `valori` and the legend counts `testi`: the two lists need the same
        // length for the colours to agree once the palette is exceeded.
        p.setBrush(GraficiFatturato::colore(i, int(g.testi.size())));
        p.drawRect(quadrato);
        p.drawText(QRectF(quadrato.right() + riga * 0.4, y, area.right() - quadrato.right(), riga),
                   Qt::AlignVCenter | Qt::AlignLeft,
                   g.testi[i]);
    }
}

} // namespace

namespace GraficiFatturato {

// The position of a name, from 1, is the value of DatiGrafico::tipo that forma() decodes.
// Inserting or moving a name changes what the numbers after it draw.
QStringList tipi()
{
    return {QStringLiteral("Torta 2D"),
            QStringLiteral("Torta 3D"),
            QStringLiteral("Barra 2D"),
            QStringLiteral("Barra 3D"),
            QStringLiteral("Gantt"),
            QStringLiteral("Linea"),
            QStringLiteral("Log Lin"),
            QStringLiteral("Area"),
            QStringLiteral("Scatter"),
            QStringLiteral("Polare"),
            QStringLiteral("HLC")};
}

// In calendar order, so index 0 is January, the same index that fatturatoMensile uses for its
// totals.
QStringList nomiMesi()
{
    return {QStringLiteral("Gennaio"),
            QStringLiteral("Febbraio"),
            QStringLiteral("Marzo"),
            QStringLiteral("Aprile"),
            QStringLiteral("Maggio"),
            QStringLiteral("Giugno"),
            QStringLiteral("Luglio"),
            QStringLiteral("Agosto"),
            QStringLiteral("Settembre"),
            QStringLiteral("Ottobre"),
            QStringLiteral("Novembre"),
            QStringLiteral("Dicembre")};
}

QStringList anni()
{
    QStringList a;
    for (int anno = 1998; anno <= QDate::currentDate().year() + 1; ++anno)
        a << QString::number(anno);
    return a;
}

// The month in `p` is ignored: a copy with month 0 widens the period to the whole year. Both
// results are cleared before the query, so a failed read leaves zeros and not the totals of an
// earlier call.
bool fatturatoMensile(DatabaseAzienda &db, const PeriodoFatturato &p, std::array<Valuta, 12> &mesi, Valuta &massimo)
{
    mesi.fill(Valuta());
    massimo = Valuta();
    PeriodoFatturato anno = p;
    anno.mese = 0;
    QDateTime da, a;
    periodo(anno, da, a);
    QString sql = QStringLiteral("SELECT f.\"data\", f.\"Totale Imponibile\", f.\"Totale Documento\", f.\"Cambio\", "
                                 "f.\"Tipo documento\" FROM \"Fatture\" f WHERE f.\"data\" >= ? AND f.\"data\" < ?");
    // The values follow the order of the question marks: the two dates, then the customer if there
    // is one. The self-invoice condition has no question mark, so it can stand between them.
    QVariantList valori{da, a};
    if (p.escludiAutofatture)
        sql += SenzaAutofatture;
    if (p.cliente) {
        sql += QStringLiteral(" AND f.\"Codice Cliente\" = ?");
        valori << p.cliente->trimmed();
    }
    Query q(db);
    if (!q.esegui(sql, valori)) {
        erroreNonGestito(db.ultimoErrore(), QStringLiteral("Fatturato"));
        return false;
    }
    while (q.next()) {
        const QDateTime data = DialettoSql::dataDaDb(q.valore(0));
        // An invalid date has month 0, which would give index -1 in the array below.
        if (!data.isValid())
            continue;
        double cambio = q.valore(3).isNull() ? 1 : q.valore(3).toDouble();
        Valuta v = DividiImportoPerCambio(Valuta::daDouble(q.valore(p.soloImponibile ? 1 : 2).toDouble()), cambio);
        if (q.valore(4).toString().trimmed().compare(QLatin1String("NOTA CREDITO"), Qt::CaseInsensitive) == 0)
            v = -v;
        Valuta &mese = mesi[data.date().month() - 1];
        mese += v;
        // The highest is taken after each document, not at the end. If a month takes an invoice of
        // 500 and then a credit note of 200, its total is 300 while `massimo` stays at 500.
        if (massimo < mese)
            massimo = mese;
    }
    return true;
}

// Works in units of the font height, so the same code suits a screen widget and a 300 dpi image.
// The pie has no axes and leaves early; the other forms share the scale and the margins worked out
// first. Each early return restores the painter, matching the save at the top.
void disegna(QPainter &p, const QRectF &area, const DatiGrafico &g)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const Forma f = forma(g.tipo);
    const QFontMetricsF fm(p.font());
    const double riga = fm.height();
    if (f == Forma::Torta) {
        disegnaTorta(p, area, g);
        p.restore();
        return;
    }
    // At least 1, because the plot is divided by n below and a chart without values still draws
    // its frame and scale.
    const int n = std::max<int>(1, static_cast<int>(g.valori.size()));
    // The given maximum can only be raised by the values, so a caller can keep the axis higher
    // than the data: with 1000 given and values up to 435 the axis still ends at 1000.
    double massimo = g.massimo, minimo = 0;
    for (double v : g.valori) {
        massimo = std::max(massimo, v);
        minimo = std::min(minimo, v);
    }
    // From here on the rounded ends replace the raw ones, so that grid lines, bars and points are
    // placed on one scale. scala() returns a maximum above the minimum, which keeps the divisions
    // below from having a zero divisor.
    const Scala sc = scala(minimo, massimo);
    minimo = sc.minimo;
    massimo = sc.massimo;
    // Room for the axis titles, the widest scale label and the point texts.
    double larghezzaScala = 0;
    for (const QString &t : sc.testi)
        larghezzaScala = std::max(larghezzaScala, fm.horizontalAdvance(t));
    double sinistra = riga * 1.5 + larghezzaScala + riga * 0.5;
    double larghezzaTesti = 0;
    for (const QString &t : g.testi)
        larghezzaTesti = std::max(larghezzaTesti, fm.horizontalAdvance(t));
    const bool orizzontale = f == Forma::BarreOrizzontali;
    // Horizontal bars swap the two margins: the point texts stand on the left and the scale labels
    // go below.
    if (orizzontale)
        sinistra = riga * 1.5 + larghezzaTesti + riga * 0.5;
    // Turned texts take up height by their length. They may use up to 35% of the area, 350 in an
    // area 1000 high, so that one long name cannot squeeze the plot away.
    const double spazioTesti = std::min(larghezzaTesti, area.height() * 0.35);
    const double sotto = orizzontale ? riga * 3 : riga * 1.5 + spazioTesti + riga * 0.5;
    const QRectF piano(area.left() + sinistra,
                       area.top() + riga * 0.5,
                       area.width() - sinistra - riga,
                       area.height() - sotto - riga * 0.5);
    // In a very small area the margins use up the whole space and nothing is drawn.
    if (piano.width() <= 0 || piano.height() <= 0) {
        p.restore();
        return;
    }
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    // Axis titles.
    p.drawText(QRectF(area.left(), area.bottom() - riga * 1.3, area.width(), riga * 1.2), Qt::AlignCenter, g.titoloX);
    p.save();
    // After the turn by -90 degrees the x axis points upwards, so a rectangle as wide as the plot
    // is high, centred on the origin, gives a title that reads from bottom to top.
    p.translate(area.left() + riga * 0.2, piano.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-piano.height() / 2, 0, piano.height(), riga * 1.2), Qt::AlignCenter, g.titoloY);
    p.restore();

    if (f == Forma::Polare) {
        const double raggio = std::min(piano.width(), piano.height()) / 2;
        const QPointF centro = piano.center();
        QPolygonF poligono;
        for (int i = 0; i < n; ++i) {
            // Subtracting a quarter turn puts the first point at the top, and as y grows downwards
            // the others follow clockwise: with four points they are top, right, bottom and left.
            const double angolo = 2 * M_PI * i / n - M_PI / 2;
            const QPointF bordo(centro.x() + raggio * std::cos(angolo), centro.y() + raggio * std::sin(angolo));
            p.setPen(QPen(Qt::gray, 0));
            p.drawLine(centro, bordo);
            const double v = i < g.valori.size() ? std::max(0.0, g.valori[i]) / massimo : 0;
            poligono << QPointF(centro.x() + raggio * v * std::cos(angolo), centro.y() + raggio * v * std::sin(angolo));
            if (i < g.testi.size()) {
                p.setPen(QPen(Qt::black, 0));
                p.drawText(QRectF(bordo.x() - 60 * riga, bordo.y() - riga, 120 * riga, riga * 2),
                           Qt::AlignCenter,
                           g.testi[i]);
            }
        }
        p.setPen(QPen(colori()[0], riga * 0.15));
        p.drawPolygon(poligono);
        p.restore();
        return;
    }

    // The scale, one line a step.
    for (int k = 0; k < sc.valori.size(); ++k) {
        const double v = sc.valori[k];
        if (orizzontale) {
            const double x = piano.left() + piano.width() * (v - minimo) / (massimo - minimo);
            p.setPen(QPen(Qt::lightGray, 0));
            p.drawLine(QPointF(x, piano.top()), QPointF(x, piano.bottom()));
            p.setPen(QPen(Qt::black, 0));
            p.drawText(QRectF(x - 50 * riga, piano.bottom() + riga * 0.2, 100 * riga, riga),
                       Qt::AlignHCenter | Qt::AlignTop,
                       sc.testi[k]);
        } else {
            // Linear from bottom to top: on a scale from -200 to 1000 the value 400 is 600 / 1200
            // of the way, half the height of the plot. The lines are drawn before the data, so
            // bars and areas cover them.
            const double y = piano.bottom() - piano.height() * (v - minimo) / (massimo - minimo);
            p.setPen(QPen(Qt::lightGray, 0));
            p.drawLine(QPointF(piano.left(), y), QPointF(piano.right(), y));
            p.setPen(QPen(Qt::black, 0));
            p.drawText(QRectF(area.left() + riga * 1.5, y - riga / 2, sinistra - riga * 1.8, riga),
                       Qt::AlignRight | Qt::AlignVCenter,
                       sc.testi[k]);
        }
    }
    p.setPen(QPen(Qt::black, 0));
    p.drawRect(piano);
    const double fetta = (orizzontale ? piano.height() : piano.width()) / n;
    const auto yValore = [&](double v) { return piano.bottom() - piano.height() * (v - minimo) / (massimo - minimo); };
    // The base of bars, area and sticks. It is above the bottom edge when there are negative
    // values: on a scale from -200 to 1000 it is one sixth of the way up.
    const double yZero = yValore(0);
    // The point texts: under each point, all turned when one does not fit.
    bool girati = false;
    for (const QString &t : g.testi)
        girati = girati || fm.horizontalAdvance(t) > fetta;
    for (int i = 0; i < n && i < g.testi.size(); ++i) {
        if (orizzontale) {
            p.drawText(QRectF(area.left(), piano.top() + fetta * i, sinistra - riga * 0.3, fetta),
                       Qt::AlignRight | Qt::AlignVCenter,
                       g.testi[i]);
        } else if (!girati) {
            p.drawText(QRectF(piano.left() + fetta * i, piano.bottom() + riga * 0.2, fetta, riga),
                       Qt::AlignHCenter | Qt::AlignTop,
                       g.testi[i]);
        } else {
            p.save();
            // The turn makes x point up and y point right. The text rectangle then hangs down from
            // the plot by `spazioTesti`, and right alignment puts the end of each text next to its
            // point; the half line height centres it in the slot.
            p.translate(piano.left() + fetta * (i + 0.5) + riga / 2, piano.bottom() + riga * 0.3);
            p.rotate(-90);
            // A name longer than the room below the plot keeps its start and loses its end.
            p.drawText(QRectF(-spazioTesti, -riga, spazioTesti, riga),
                       Qt::AlignRight | Qt::AlignVCenter,
                       GraficiFatturato::testoTagliato(fm,
                                                       g.testi[i],
                                                       i < g.code.size() ? g.code[i] : QString(),
                                                       spazioTesti));
            p.restore();
        }
    }
    // One point at the middle of each slot, shared by line, area, points and sticks; the bars
    // compute their own edges instead.
    QPolygonF punti;
    for (int i = 0; i < g.valori.size(); ++i)
        punti << QPointF(piano.left() + fetta * (i + 0.5), yValore(g.valori[i]));
    switch (f) {
    case Forma::Barre:
        for (int i = 0; i < g.valori.size(); ++i) {
            // A rectangle without height would still draw its black outline, which would look like
            // a bar.
            if (g.valori[i] == 0)
                continue;
            p.setBrush(colore(i, n));
            // The bar takes the middle 70% of its slot. Its second corner is above the first for a
            // positive value and below it for a negative one; normalized() puts the corners in
            // order for both.
            p.drawRect(QRectF(QPointF(piano.left() + fetta * (i + 0.15), yZero),
                              QPointF(piano.left() + fetta * (i + 0.85), yValore(g.valori[i])))
                           .normalized());
        }
        break;
    case Forma::BarreOrizzontali: {
        const auto xValore = [&](double v) { return piano.left() + piano.width() * (v - minimo) / (massimo - minimo); };
        for (int i = 0; i < g.valori.size(); ++i) {
            if (g.valori[i] == 0)
                continue;
            p.setBrush(colore(i, n));
            p.drawRect(QRectF(QPointF(xValore(0), piano.top() + fetta * (i + 0.15)),
                              QPointF(xValore(g.valori[i]), piano.top() + fetta * (i + 0.85)))
                           .normalized());
        }
        break;
    }
    case Forma::Area: {
        QPolygonF area2 = punti;
        if (!punti.isEmpty()) {
            // The outline runs along the points, then drops to the zero line under the last point
            // and returns to the first. Adding these two corners the other way round would make
            // the polygon cross itself.
            area2 << QPointF(punti.last().x(), yZero) << QPointF(punti.first().x(), yZero);
            p.setBrush(colori()[0].lighter(150));
            p.drawPolygon(area2);
        }
        break;
    }
    case Forma::Linea:
        p.setPen(QPen(colori()[0], riga * 0.15));
        p.drawPolyline(punti);
        break;
    case Forma::Punti:
        p.setBrush(colori()[1]);
        for (const QPointF &pt : punti)
            p.drawEllipse(pt, riga * 0.3, riga * 0.3);
        break;
    case Forma::Aste:
        p.setPen(QPen(colori()[0], riga * 0.12));
        for (const QPointF &pt : punti) {
            // A stick from zero to the value, with a short tick to the right a quarter of a slot
            // long.
            p.drawLine(QPointF(pt.x(), yZero), pt);
            p.drawLine(pt, QPointF(pt.x() + fetta * 0.25, pt.y()));
        }
        break;
    default:
        break;
    }
    p.restore();
}

// The questions to the user come before the wait cursor and the printer setup, so a cancelled
// print has nothing to undo. The chart is painted as an image first and then placed on the page
// under the heading.
bool stampa(const DatiGrafico &g, const PaginaGrafico &pagina, QObject *finestra)
{
    clsVelograf v;
    if (v.SelectPrintDestination() == 0)
        return false;
    // The ranking needs a landscape A4 page: the page may be turned, or the user stops.
    if (pagina.orizzontale && !VerificaAreaStampa(v, 20.96, 29.66))
        return false;
    avvisi().cursoreAttesa(true);
    InizializzaStampante(v);
    // Painted in memory at the print's size: no picture file between the chart and the page.
    constexpr double PuntiPerMm = 300 / 25.4;
    // At 300 dots per inch the default 160 by 120 mm become 1890 by 1417 pixels. The same
    // millimetres are passed to PaintPicture, so the proportions of the chart are kept.
    QImage immagine(qRound(pagina.larghezza * PuntiPerMm), qRound(pagina.altezza * PuntiPerMm), QImage::Format_RGB32);
    immagine.fill(Qt::white);
    {
        // The inner block ends the painter before the image is used, since a QPainter must be
        // finished with its device first.
        QPainter p(&immagine);
        QFont font(QStringLiteral("Arial"));
        // A size in pixels does not depend on the resolution the image declares: 3.2 mm come out
        // as 38 pixels, and disegna derives its margins from this font.
        font.setPixelSize(qRound(3.2 * PuntiPerMm));
        p.setFont(font);
        disegna(p, QRectF(QPointF(0, 0), QSizeF(immagine.size())).adjusted(10, 10, -10, -10), g);
    }
    v.setCurrentX(10);
    v.setCurrentY(5);
    v.setFontSize(28);
    v.setFontBold(true);
    v.DrawText(pagina.titolo);
    // The left position is set again for the subtitle, while the vertical one is left where the
    // title put it.
    v.setCurrentX(10);
    v.setFontSize(pagina.puntiSottotitolo);
    v.DrawText(pagina.sottotitolo);
    v.DrawLine(10, 30, 190, 32, std::nullopt, QStringLiteral("BF"));
    v.PaintPicture(immagine, pagina.x, pagina.y, pagina.larghezza, pagina.altezza);
    avvisi().cursoreAttesa(false);
    return v.EndDoc(finestra);
}

} // namespace GraficiFatturato

GraduatoriaClienti::GraduatoriaClienti(DatabaseAzienda &db)
    : m_db(db)
{}

// The result must be checked before `trovati`, which is already true when the deletion or the
// insertion fails. Counting, deleting and inserting share one transaction, so the old ranking is
// replaced as a whole.
bool GraduatoriaClienti::elabora(const QString &postazione, const PeriodoFatturato &p, bool &trovati)
{
    trovati = false;
    QDateTime da, a;
    periodo(p, da, a);
    // The count and the insertion use this same text with the same two dates, so they speak of the
    // same documents.
    QString dove = QStringLiteral(" FROM \"Fatture\" f WHERE f.\"data\" >= ? AND f.\"data\" < ?");
    if (p.escludiAutofatture)
        dove += SenzaAutofatture;
    const QString importo = p.soloImponibile ? QStringLiteral("f.\"Totale Imponibile\"")
                                             : QStringLiteral("f.\"Totale Documento\"");
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return false;
    Query conta(m_db);
    if (!conta.esegui(QStringLiteral("SELECT COUNT(*)") + dove, {da, a}) || !conta.next())
        return false;
    // Leaves before the deletion: a period without documents is a success that changes nothing.
    if (conta.valore(0).toLongLong() == 0)
        return true;
    trovati = true;
    Query cancella(m_db);
    if (!cancella.esegui(QStringLiteral("DELETE FROM \"Graduatoria Clienti\" WHERE \"ClientName\" = ?"), {postazione}))
        return false;
    // Each document in the account currency (a rate of 0 or Null counts as 1), credit notes
    // subtracted; stored in ten-thousandths.
    Query inserisci(m_db);
    // The first question mark is the workstation in the select list, the next two the dates in
    // `dove`. Grouping by code gives one row per customer even if the name differs between
    // documents, hence the MIN. An invoice of 122.50 and a credit note of 22.50 at rate 1 are
    // stored as 1000000.
    if (!inserisci.esegui(
            QStringLiteral(
                "INSERT INTO \"Graduatoria Clienti\" (\"ClientName\", \"Codice Cliente\", \"Ragione Sociale\", "
                "\"Fatturato\") SELECT ?, f.\"Codice Cliente\", SUBSTR(MIN(COALESCE(f.\"Ragione Sociale\", '')), 1, "
                "30), CAST(ROUND(SUM((CASE WHEN f.\"Tipo documento\" = 'NOTA CREDITO' THEN -1 ELSE 1 END) * "
                "COALESCE(%1, 0) / (CASE WHEN f.\"Cambio\" IS NULL OR f.\"Cambio\" = 0 THEN 1 ELSE f.\"Cambio\" "
                "END)) * 10000) AS BIGINT)")
                    .arg(importo)
                + dove + QStringLiteral(" GROUP BY f.\"Codice Cliente\""),
            {postazione, da, a}))
        return false;
    return tr.commit();
}

// Reads what elabora stored for this workstation, without recomputing it. A failed query and a
// missing ranking both give an empty list.
QList<GraduatoriaClienti::Voce> GraduatoriaClienti::prime(const QString &postazione, int quante)
{
    QList<Voce> voci;
    Query q(m_db);
    // Equal turnovers are ordered by customer code, so the cut at `quante` picks the same
    // customers each time. The limit is an int written into the text, while the workstation is
    // passed as a value.
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Codice Cliente\", \"Ragione Sociale\", \"Fatturato\" FROM \"Graduatoria Clienti\" "
                      "WHERE \"ClientName\" = ? ORDER BY \"Fatturato\" DESC, \"Codice Cliente\" LIMIT %1")
                      .arg(quante),
                  {postazione}))
        return voci;
    while (q.next())
        voci.append({q.valore(0).toString(), q.valore(1).toString(), Valuta::daDb(q.valore(2))});
    return voci;
}
