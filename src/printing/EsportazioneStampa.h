#pragma once

#include "printing/DocumentoStampa.h"

#include <QString>

// The drawn document written as HTML, RTF and Excel files. HTML and RTF keep every page and
// every text at its place on the page; Excel puts the texts of each line in cells of one sheet,
// a column for each place where texts begin, with a page break between pages.
class EsportazioneStampa
{
public:
    [[nodiscard]] static bool scriviHtml(const DocumentoStampa &d, const QString &percorso, const QString &titolo = {});
    [[nodiscard]] static bool scriviRtf(const DocumentoStampa &d, const QString &percorso);
    [[nodiscard]] static bool scriviExcel(const DocumentoStampa &d, const QString &percorso);
};
