#pragma once

#include "printing/DocumentoStampa.h"

#include <QPageLayout>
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
    // The paper and orientation of a page.
    static QPageLayout impaginazione(const PaginaStampa &pagina);
};
