#pragma once

#include "printing/DocumentoStampa.h"

#include <QString>

#include <functional>

class QPainter;

// Paints the pages of a drawn document with QPainter: the preview, the printer and the PDF
// file all go through disegnaPagina, so a line falls at the same place on each of them.
class RendererStampa
{
public:
    // The painter's coordinates must be twips from the paper's top-left corner.
    static void disegnaPagina(QPainter &p, const DocumentoStampa &d, int indice);
    [[nodiscard]] static bool scriviPdf(const DocumentoStampa &d, const QString &percorso, const QString &titolo = {});
    // Pages da..a (from 1), copie times; an empty printer name is the system's default.
    // avanzamento hears each page before it prints and stops the print by answering false.
    [[nodiscard]] static bool stampa(const DocumentoStampa &d,
                                     const QString &stampante,
                                     int da,
                                     int a,
                                     int copie,
                                     const std::function<bool(int pagina)> &avanzamento = {});
};
