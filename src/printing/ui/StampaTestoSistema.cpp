#include "printing/ui/StampaTestoSistema.h"

#include "core/Avvisi.h"
#include "core/TestoAnsi.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

bool StampaFileSuStampanteSistema(
    QWidget *proprietario, const QString &file, int righePagina, const QString &fontName, double fontSize)
{
    QPrinter stampante(QPrinter::HighResolution);
    QPrintDialog dialogo(&stampante, proprietario);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    return StampaFileSuPrinter(stampante, file, righePagina, fontName, fontSize);
}

bool StampaFileSuPrinter(
    QPagedPaintDevice &stampante, const QString &file, int righePagina, const QString &fontName, double fontSize)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QStringList righe = TestoAnsi::righe(f.readAll());
    if (righe.isEmpty()) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Nessun dato da stampare"),
                           QStringLiteral("Funzione TrasferisciFileSuStampante"),
                           Avvisi::Icona::Avviso);
        return true;
    }
    QPainter p;
    if (!p.begin(&stampante))
        return false;
    QFont carattere(fontName);
    carattere.setPointSizeF(fontSize > 0 ? fontSize : 10);
    carattere.setStyleHint(QFont::TypeWriter);
    p.setFont(carattere);
    p.setBackgroundMode(Qt::TransparentMode);
    const QFontMetricsF m(carattere, &stampante);
    const int perPagina = qMax(righePagina, 1);
    double y = m.ascent();
    int sullaPagina = 0;
    for (const QString &riga : righe) {
        if (sullaPagina == perPagina) {
            if (!stampante.newPage()) {
                p.end();
                return false;
            }
            y = m.ascent();
            sullaPagina = 0;
        }
        p.drawText(QPointF(0, y), riga);
        y += m.lineSpacing();
        ++sullaPagina;
    }
    return p.end();
}
