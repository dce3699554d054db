#include "printing/ui/VistaPagine.h"

#include "printing/DocumentoStampa.h"
#include "printing/RendererStampa.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int Bordo = 16;  // desk around the pages, in pixels
constexpr int Spazio = 16; // between two pages side by side
const double Zoom[] = {10, 25, 50, 75, 100, 150, 200, 500};

} // namespace

VistaPagine::VistaPagine(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("vspAnteprima"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(false);
    setToolTip(QStringLiteral("Clic destro per ingrandire lo zoom, clic sinistro ridurlo"));
}

void VistaPagine::impostaDocumento(const DocumentoStampa *d)
{
    m_documento = d;
    m_pagina = std::clamp(m_pagina, 1, std::max(1, pagine()));
    ricalcola();
}

int VistaPagine::pagine() const
{
    return m_documento ? m_documento->numeroPagine() : 0;
}

void VistaPagine::impostaPagina(int p)
{
    const int n = std::clamp(p, 1, std::max(1, pagine()));
    if (n == m_pagina)
        return;
    m_pagina = n;
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit paginaCambiata(m_pagina);
}

void VistaPagine::impostaZoom(double percento)
{
    m_modo = Libero;
    m_zoom = std::clamp(percento, 1.0, 1000.0);
    ricalcola();
    emit zoomCambiato(m_zoom);
}

void VistaPagine::impostaModoZoom(ModoZoom m)
{
    m_modo = m;
    ricalcola();
    emit zoomCambiato(m_zoom);
}

QSizeF VistaPagine::formatoPagina(int indice) const
{
    if (m_documento && indice >= 0 && indice < m_documento->numeroPagine())
        return m_documento->pagine[indice].formato;
    return {11906, 16838};
}

double VistaPagine::scala() const
{
    return m_zoom / 100.0 * logicalDpiX() / TwipsPerPollice;
}

void VistaPagine::ricalcola()
{
    const QSizeF f = formatoPagina(m_pagina - 1);
    const double dpi = logicalDpiX() / TwipsPerPollice;
    const QSize area = viewport()->size();
    const double larghezzaUtile = std::max(50, area.width() - 2 * Bordo);
    const double altezzaUtile = std::max(50, area.height() - 2 * Bordo);
    switch (m_modo) {
    case Larghezza:
        m_zoom = larghezzaUtile / (f.width() * dpi) * 100.0;
        break;
    case PaginaIntera:
        m_zoom = std::min(larghezzaUtile / (f.width() * dpi), altezzaUtile / (f.height() * dpi)) * 100.0;
        break;
    case DuePagine:
        m_zoom = std::min((larghezzaUtile - Spazio) / (2 * f.width() * dpi), altezzaUtile / (f.height() * dpi)) * 100.0;
        break;
    case Libero:
        break;
    }
    const double s = scala();
    const int colonne = m_modo == DuePagine ? 2 : 1;
    const int w = static_cast<int>(f.width() * s) * colonne + (colonne - 1) * Spazio + 2 * Bordo;
    const int h = static_cast<int>(f.height() * s) + 2 * Bordo;
    horizontalScrollBar()->setRange(0, std::max(0, w - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setRange(0, std::max(0, h - area.height()));
    verticalScrollBar()->setPageStep(area.height());
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
    viewport()->update();
}

void VistaPagine::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), QColor(0x80, 0x86, 0x8e));
    if (!m_documento || m_documento->vuoto())
        return;
    const double s = scala();
    const int colonne = m_modo == DuePagine ? 2 : 1;
    const QSizeF f = formatoPagina(m_pagina - 1);
    const QPoint o = origineFoglio();
    const int x0 = o.x();
    const int y0 = o.y();
    for (int c = 0; c < colonne; ++c) {
        const int indice = m_pagina - 1 + c;
        if (indice >= m_documento->numeroPagine())
            break;
        const QSizeF fp = formatoPagina(indice);
        const QRect foglio(x0 + c * (static_cast<int>(f.width() * s) + Spazio),
                           y0,
                           static_cast<int>(fp.width() * s),
                           static_cast<int>(fp.height() * s));
        p.fillRect(foglio.translated(3, 3), QColor(0, 0, 0, 70));
        p.fillRect(foglio, Qt::white);
        p.save();
        p.setClipRect(foglio);
        p.translate(foglio.topLeft());
        p.scale(s, s);
        RendererStampa::disegnaPagina(p, *m_documento, indice);
        p.restore();
        p.setPen(QColor(0x50, 0x50, 0x50));
        p.drawRect(foglio.adjusted(0, 0, -1, -1));
    }
}

void VistaPagine::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    const double prima = m_zoom;
    ricalcola();
    if (m_zoom != prima)
        emit zoomCambiato(m_zoom);
}

QPoint VistaPagine::origineFoglio() const
{
    const double s = scala();
    const int colonne = m_modo == DuePagine ? 2 : 1;
    const QSizeF f = formatoPagina(m_pagina - 1);
    const int larghezzaTotale = static_cast<int>(f.width() * s) * colonne + (colonne - 1) * Spazio;
    // Centred when the pages are narrower than the window.
    int x0 = Bordo - horizontalScrollBar()->value();
    if (larghezzaTotale + 2 * Bordo < viewport()->width())
        x0 = (viewport()->width() - larghezzaTotale) / 2;
    return {x0, Bordo - verticalScrollBar()->value()};
}

QPointF VistaPagine::inTwips(QPoint punto) const
{
    const double s = scala();
    if (s <= 0)
        return {};
    return QPointF(punto - origineFoglio()) / s;
}

void VistaPagine::mousePressEvent(QMouseEvent *e)
{
    if (m_clicSuPagina && e->button() == Qt::LeftButton) {
        emit clicPagina(inTwips(e->position().toPoint()), e->modifiers());
        return;
    }
    const double z = m_zoom;
    if (e->button() == Qt::RightButton) {
        const auto it = std::find_if(std::begin(Zoom), std::end(Zoom), [z](double v) { return v > z + 0.01; });
        impostaZoom(it != std::end(Zoom) ? *it : Zoom[std::size(Zoom) - 1]);
    } else if (e->button() == Qt::LeftButton) {
        double nuovo = Zoom[0];
        for (double v : Zoom)
            if (v < z - 0.01)
                nuovo = v;
        impostaZoom(nuovo);
    }
}

void VistaPagine::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_PageDown:
        impostaPagina(m_pagina + (m_modo == DuePagine ? 2 : 1));
        return;
    case Qt::Key_PageUp:
        impostaPagina(m_pagina - (m_modo == DuePagine ? 2 : 1));
        return;
    default:
        QAbstractScrollArea::keyPressEvent(e);
    }
}
