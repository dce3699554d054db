#pragma once

#include "printing/DocumentoStampa.h"

#include <QGlyphRun>
#include <QList>

#include <memory>

// A line of text laid out once in a print font: its advance width and the glyph runs drawn,
// so that measuring it on the surface and drawing it on every page and destination shape it
// once. An invoice print repeats most of its texts (labels, the company, codes, units, rates)
// page after page.
struct TestoComposto
{
    double larghezza = 0; // advance width in twips, trailing blanks included
    double ascesa = 0;    // baseline from the line's top, as the glyph runs are placed
    QList<QGlyphRun> glifi;
};

// The laid-out text of a line (no line breaks) in a font, from a process-wide store that keeps
// the latest texts laid out; shared, so a caller may hold it while the store lets it go.
std::shared_ptr<const TestoComposto> testoComposto(const FontStampa &font, const QString &testo);

// Empties the store (benches that time a print from cold).
void dimenticaTestiComposti();
