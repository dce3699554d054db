#pragma once

#include <QString>

#include <functional>

class clsVelograf;

// Plain text on the print object: the paged text reports and the lists printed line by line.

// Asks the destination, then draws the file's lines in the given font, a new page every
// righePagina lines. False when the destination was cancelled or the file is missing; an empty
// file says "Nessun dato da stampare" and makes no document.
[[nodiscard]] bool TrasferisciFileSuStampante(
    const QString &file, int righePagina, const QString &fontName, double fontSize, bool grassetto, bool corsivo);

// A box of the page heading from the left edge to `destra`, between `sopra` and `sotto`, in lines
// `spessore` wide; the line width is 1 again after it.
void RiquadroStampante(clsVelograf &stampa, double destra, double sopra, double sotto, double spessore);

// After a new page: back to the top left, millimetres, "Courier New" 10 (no offsets).
void ReimpostaPaginaStampante(clsVelograf &stampa);

// Checks that the page holds altezza x larghezza centimetres: offers to turn the page when the
// other orientation fits, else asks whether to print anyway. False when the user refused.
[[nodiscard]] bool VerificaAreaStampa(clsVelograf &stampa, double altezzaCm, double larghezzaCm);
// The same check for a run nobody answers: each question goes to `registro` and takes its
// default answer (the page is turned, the print goes on).
void VerificaAreaStampaSenzaDomande(clsVelograf &stampa,
                                    double altezzaCm,
                                    double larghezzaCm,
                                    const std::function<void(const QString &)> &registro);

// Whether a font of exactly that name is installed (the printer draws with the system's fonts).
bool EsisteFontStampante(const QString &nome);
// Whether drawing in the font would silently use another one: the family actually resolved is
// neither the font nor the family the print engine draws it with.
bool FontSostituitoStampante(const QString &nome);
