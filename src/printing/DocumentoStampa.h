#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <QString>

// The drawn document: a list of pages, each a list of drawing operations already placed in
// twips (1440 to the inch) from the top-left corner of the paper. Text is laid out once, when
// it is drawn, so every destination (screen, printer, PDF, HTML, RTF, Excel) puts each line at
// the same place.

constexpr double TwipsPerPollice = 1440.0;
constexpr double TwipsPerPunto = 20.0;
constexpr double TwipsPerPixel = 15.0;

struct FontStampa
{
    QString nome = QStringLiteral("Arial");
    double punti = 10.0;
    bool grassetto = false;
    bool corsivo = false;
    bool sottolineato = false;

    bool operator==(const FontStampa &) const = default;
};

enum class TipoOperazione : quint8 { Testo, Linea, Rettangolo, Ellisse, Immagine };

struct OperazioneStampa
{
    TipoOperazione tipo = TipoOperazione::Testo;
    // Testo: the line's box (left, top, advance width, line height); Linea: from topLeft to
    // bottomRight, not normalised; Rettangolo, Ellisse, Immagine: the area.
    QRectF area;
    double linea_base = 0; // Testo: baseline, absolute
    QString testo;
    FontStampa font;
    QRgb colore = qRgb(0, 0, 0); // text or pen
    QRgb riempimento = qRgb(0, 0, 0);
    int stile_riempimento = 1; // 0 solid, 1 none, 2.. hatch patterns
    int stile_linea = 0;       // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none
    double spessore = 0;       // pen width in twips; 0 is the thinnest line the device draws
    int immagine = -1;         // Immagine: index into DocumentoStampa::immagini
};

struct PaginaStampa
{
    QSizeF formato; // twips, as the page is oriented
    QList<OperazioneStampa> operazioni;
};

class DocumentoStampa
{
public:
    QList<PaginaStampa> pagine;
    QList<QImage> immagini;

    int numeroPagine() const { return static_cast<int>(pagine.size()); }
    bool vuoto() const { return pagine.isEmpty(); }
    void svuota();
    // Keeps one copy of a picture drawn many times (a logo on every page).
    int aggiungiImmagine(const QImage &img);

    // The ".ant" file: our own format, read back by the program only. Pages da..a, from 1;
    // 0 means the first or the last page.
    [[nodiscard]] bool salva(const QString &percorso, int da = 0, int a = 0) const;
    [[nodiscard]] bool carica(const QString &percorso);
    // Every text of a page, in drawing order, one line each (exports and tests).
    QString testoPagina(int indice) const;
};

// The font drawn and measured for a font name: the names of the print object's callers that
// this system lacks map to metric-compatible families (Courier New to Liberation Mono, ...).
QString famigliaFont(const QString &nome);
