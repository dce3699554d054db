#pragma once

#include "printing/DocumentoStampa.h"
#include "printing/RendererStampa.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// The pages of a printed document read back: the words of a PDF page with their places in
// millimetres (pdftotext -bbox), and the page as the preview paints it beside the PDF's
// rasterised page. Header only: the support library does not link the print engine.

namespace pagine_stampa {

constexpr double PuntiPerMm = 72.0 / 25.4;
// Courier New (Liberation Mono) advances 0.6 em per character.
constexpr double MmCarattere9 = 0.6 * 9 / PuntiPerMm;

struct Parola
{
    QString testo;
    double x, y; // top-left, millimetres
};

inline QList<Parola> parole(const QString &pdf, int pagina)
{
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
    static const QRegularExpression re(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re"));
    QList<Parola> risultato;
    for (auto it = re.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        risultato.append({m.captured(3).replace(QLatin1String("&gt;"), QLatin1String(">")),
                          m.captured(1).toDouble() / PuntiPerMm,
                          m.captured(2).toDouble() / PuntiPerMm});
    }
    return risultato;
}

struct Atteso
{
    const char *parola;
    double x, y; // millimetres of the layout (before the print origin)
};

// The word nearest the expected place must lie within the tolerance of it.
inline void controllaPosizioni(const QList<Parola> &pagina, const QList<Atteso> &attesi, double dx, double dy, int numero)
{
    for (const Atteso &a : attesi) {
        const Parola *vicina = nullptr;
        double distanza = 1e9;
        for (const Parola &p : pagina) {
            if (p.testo != QString::fromUtf8(a.parola))
                continue;
            const double dist = std::hypot(p.x - a.x - dx, p.y - a.y - dy);
            if (dist < distanza) {
                distanza = dist;
                vicina = &p;
            }
        }
        ASSERT_NE(vicina, nullptr) << "page " << numero << ": " << a.parola;
        EXPECT_NEAR(vicina->x, a.x + dx, 0.6) << "page " << numero << ": " << a.parola;
        EXPECT_NEAR(vicina->y, a.y + dy, 0.8) << "page " << numero << ": " << a.parola;
    }
}

inline bool contiene(const QList<Parola> &pagina, const QString &testo)
{
    return std::any_of(pagina.begin(), pagina.end(), [&](const Parola &p) { return p.testo == testo; });
}

constexpr int Dpi = 100;

// The page as the preview paints it.
inline QImage anteprima(const DocumentoStampa &d, int indice)
{
    const QSizeF f = d.pagine[indice].formato * Dpi / TwipsPerPollice;
    QImage img(qRound(f.width()), qRound(f.height()), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(Dpi / TwipsPerPollice, Dpi / TwipsPerPollice);
    RendererStampa::disegnaPagina(p, d, indice);
    return img;
}

inline QImage rasterizza(const QString &pdf, int pagina)
{
    const QString base = pdf + QStringLiteral("-%1").arg(pagina);
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"),
             QString::number(Dpi),
             QStringLiteral("-f"),
             QString::number(pagina),
             QStringLiteral("-l"),
             QString::number(pagina),
             QStringLiteral("-png"),
             QStringLiteral("-singlefile"),
             pdf,
             base});
    p.waitForFinished(30000);
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The largest difference of ink share over 2 mm squares (0 the same page; a text out of place
// empties one square and fills another).
inline double differenza(const QImage &a, const QImage &b)
{
    if (std::abs(a.width() - b.width()) > 2 || std::abs(a.height() - b.height()) > 2)
        return 1;
    const int lato = qRound(2.0 * Dpi / 25.4);
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    double peggiore = 0;
    for (int y0 = 0; y0 + lato <= h; y0 += lato)
        for (int x0 = 0; x0 + lato <= w; x0 += lato) {
            double ia = 0, ib = 0;
            for (int y = y0; y < y0 + lato; ++y)
                for (int x = x0; x < x0 + lato; ++x) {
                    ia += 1 - qGray(a.pixel(x, y)) / 255.0;
                    ib += 1 - qGray(b.pixel(x, y)) / 255.0;
                }
            peggiore = std::max(peggiore, std::abs(ia - ib) / (lato * lato));
        }
    return peggiore;
}

} // namespace pagine_stampa
