#pragma once

#include <QAbstractScrollArea>

class DocumentoStampa;

// The page view of the preview window: shows the pages of a drawn document on a grey desk,
// one page or two side by side, at a zoom percentage or fitted to the width or the whole page.
// A right click zooms in, a left click zooms out.
class VistaPagine : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum ModoZoom { Libero = 0, DuePagine = 2, PaginaIntera = 3, Larghezza = 4 };

    explicit VistaPagine(QWidget *parent = nullptr);

    void impostaDocumento(const DocumentoStampa *d);
    int pagina() const { return m_pagina; }
    void impostaPagina(int p); // from 1
    int pagine() const;
    double zoom() const { return m_zoom; }
    void impostaZoom(double percento);
    ModoZoom modoZoom() const { return m_modo; }
    void impostaModoZoom(ModoZoom m);
    // The designer: a left click reports its place on the page instead of zooming out.
    void impostaClicSuPagina(bool attivo) { m_clicSuPagina = attivo; }
    // A point of the viewport in twips from the shown page's top-left corner.
    QPointF inTwips(QPoint punto) const;

signals:
    void paginaCambiata(int pagina);
    void zoomCambiato(double percento);
    void clicPagina(QPointF twips, Qt::KeyboardModifiers modificatori);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QSizeF formatoPagina(int indice) const; // twips
    double scala() const;                   // pixels per twip
    void ricalcola();
    QPoint origineFoglio() const;

    const DocumentoStampa *m_documento = nullptr;
    int m_pagina = 1;
    double m_zoom = 100;
    ModoZoom m_modo = PaginaIntera;
    bool m_clicSuPagina = false;
};
