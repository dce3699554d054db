/*
 * Resolves print icons through a chain of fallbacks and can paint a coloured text tag over the
 * result. The tagged picture starts from the plain lookup, so both share the same fallbacks.
 */
#include "printing/ui/IconeStampa.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

QIcon iconaStampa(const char *nomeTema, QStyle::StandardPixmap riserva)
{
    preparaTemaIcone();
    const QString nome = QString::fromLatin1(nomeTema);
    QIcon tema = QIcon::fromTheme(nome);
    // A theme may carry only the symbolic variant of a name.
    if (tema.isNull())
        tema = QIcon::fromTheme(nome + QStringLiteral("-symbolic"));
    return tema.isNull() ? QApplication::style()->standardIcon(riserva) : tema;
}

QPixmap iconaDestinazione(const char *nomeTema, const QString &etichetta, const QColor &colore, int lato)
{
    QPixmap base = iconaStampa(nomeTema, QStyle::SP_FileIcon).pixmap(lato, lato);
    if (etichetta.isEmpty())
        return base;
    QPainter p(&base);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setBold(true);
    // A quarter of the side, at least 8 pixels: side 48 gives 12, side 24 gives 8.
    f.setPixelSize(std::max(8, lato / 4));
    p.setFont(f);
    const QFontMetrics fm(f);
    const int w = fm.horizontalAdvance(etichetta) + 6;
    const int h = fm.height() + 2;
    const QRect r(lato - w, lato - h - 2, w, h);
    p.setPen(Qt::NoPen);
    p.setBrush(colore);
    p.drawRoundedRect(r, 3, 3);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, etichetta);
    return base;
}
