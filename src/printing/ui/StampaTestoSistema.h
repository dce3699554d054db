#pragma once

#include <QString>

class QPagedPaintDevice;
class QWidget;

// A text file printed straight on a system printer, righePagina lines to a page, in the named
// font with a transparent background. False when the printer dialog was cancelled or the
// print failed (no message); an empty file says "Nessun dato da stampare" and prints nothing.
[[nodiscard]] bool StampaFileSuStampanteSistema(
    QWidget *proprietario, const QString &file, int righePagina, const QString &fontName, double fontSize);
// The same on a printer already chosen (or any paged device).
[[nodiscard]] bool StampaFileSuPrinter(
    QPagedPaintDevice &stampante, const QString &file, int righePagina, const QString &fontName, double fontSize);
