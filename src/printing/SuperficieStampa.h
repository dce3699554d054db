#pragma once

#include "printing/DocumentoStampa.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <QStringList>

#include <optional>

// The drawing surface every print object draws on: it keeps the document being drawn, the
// current position, margins, paper, font, colours and styles, lays text out and appends the
// placed operations to the current page. All lengths are twips from the paper's top-left
// corner. There is one shared surface in the program (condivisa()).
class SuperficieStampa
{
public:
    enum class Esportazione { Nessuna, Html, Rtf, Excel };

    SuperficieStampa();

    static SuperficieStampa &condivisa();

    // Document.
    void avviaDocumento();
    void nuovaPagina();
    void terminaDocumento();
    void annullaDocumento();
    bool documentoInCorso() const { return m_inCorso; }
    const DocumentoStampa &documento() const { return m_documento; }
    // Replaces the document with one read back from a file (a saved print).
    void impostaDocumento(const DocumentoStampa &d);
    int pagina() const { return m_pagina + 1; }
    int pagine() const { return m_documento.numeroPagine(); }

    // Position and page.
    double x = 0;
    double y = 0;
    double margineSinistro = TwipsPerPollice;
    double margineSuperiore = TwipsPerPollice;
    double margineDestro = TwipsPerPollice;
    double margineInferiore = TwipsPerPollice;
    QSizeF carta;         // paper, portrait
    int orientamento = 0; // 0 portrait, 1 landscape
    double larghezzaPagina() const { return orientamento == 1 ? carta.height() : carta.width(); }
    double altezzaPagina() const { return orientamento == 1 ? carta.width() : carta.height(); }

    // Drawing state.
    FontStampa font;
    QRgb coloreTesto = qRgb(0, 0, 0);
    QRgb colorePennello = qRgb(0, 0, 0);
    int stileRiempimento = 1;
    int stileLinea = 0;
    double spessoreLinea = 0; // twips
    int allineamento = 0;     // 0 left, 1 centre, 2 right
    // Off, text below the bottom margin stays where it was placed (the paper cuts it) instead
    // of opening a page: for layouts where every text has its own place on its own page.
    bool paginaAutomatica = true;

    // Printer chosen for this surface; empty is the system's default printer.
    QString nomeStampante;
    QString portaStampante;

    // Export file written from the document when it ends (HTML and RTF destinations).
    Esportazione esportazione = Esportazione::Nessuna;
    QString fileEsportazione;

    // Operations.
    // Text at the current position followed by a line end: wraps at the right margin onto
    // lines that begin at the left margin, breaks the page at the bottom margin.
    void testo(const QString &t);
    void casellaTesto(const QString &t, const QRectF &area, bool ombreggiata);
    void linea(QPointF da, QPointF a);
    void rettangolo(QPointF da, QPointF a);
    void cerchio(QPointF centro, double raggio);
    void immagine(const QImage &img, QPointF pos, std::optional<double> larghezza, std::optional<double> altezza);

    // Measuring, in twips, with the font the renderers draw.
    static QFont fontQt(const FontStampa &f);
    double larghezzaTesto(const QString &t) const;
    double altezzaRiga() const;
    QStringList spezzaTesto(const QString &t, double larghezza) const;

private:
    const QFontMetricsF &metriche() const;
    PaginaStampa &paginaCorrente();
    OperazioneStampa operazioneTesto(const QString &riga, double sx, double top, double larghezzaUtile) const;

    mutable std::optional<QFontMetricsF> m_metriche;
    mutable FontStampa m_fontMetriche;
    DocumentoStampa m_documento;
    int m_pagina = 0;
    bool m_inCorso = false;
};
