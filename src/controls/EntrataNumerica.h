#pragma once

#include "controls/StatoCampo.h"

// Key-by-key entry of the numeric boxes (ValutaBox, PrezzoBox, QuantitàBox, CambioBox): in
// decimal mode the box computes every stroke itself and keeps the text formatted with
// thousands points and exactly `decimali` decimals; in whole-number mode it filters the keys
// and regroups the text after every change. A key code set to 0 means the box did the editing
// or refused the key; a code left as it was is applied by the inner text box (the minus sign)
// or passed on to the window (Enter).
enum class TipoBoxNumerico { Valuta, Prezzo, Quantita, Cambio };

namespace EntrataBox {

// Patterns of the boxes.
QString formattaVisualizzazione(const QString &testo, int decimali); // "###,###,##0.00"
QString formattaModifica(const QString &testo, int decimali);        // "###,###,###.00": ",50"
QString formattaCifraSingola(const QString &testo, int decimali);    // "0.00"
QString formattaIntero(const QString &testo);                        // "##,###,##0"

void KeyDown_Reali(StatoCampo &c, int &codice, int decimali, TipoBoxNumerico tipo);
void KeyPress_Reali(StatoCampo &c, int &codice, int decimali, TipoBoxNumerico tipo);
void KeyPress_Valuta(StatoCampo &c, int &codice, TipoBoxNumerico tipo);
void Change_Valuta(StatoCampo &c);

// Entering and leaving the box; the colour is the widget's business.
void GotFocus_Reali(StatoCampo &c, int decimali);
void LostFocus_Reali(StatoCampo &c, int decimali, TipoBoxNumerico tipo);
void GotFocus_Valuta(StatoCampo &c);
void LostFocus_Valuta(StatoCampo &c);

} // namespace EntrataBox

// Decimal entry in plain text fields (discounts, percentages with two decimals; weights,
// measures with three): the same idea as the boxes with the module's own formats.
namespace EntrataDecimale {

void KeyPress_Valuta(StatoCampo &c, int &codice);   // two decimals
void KeyPress_Quantita(StatoCampo &c, int &codice); // three decimals
void KeyDown_Valuta(StatoCampo &c, int &codice);
void KeyDown_Quantita(StatoCampo &c, int &codice);
// Leaving: "#0.00" ("0,00" when empty); "###,###,##0.000" ("0,000" when empty).
void LostFocus_Valuta(StatoCampo &c);
void LostFocus_Quantita(StatoCampo &c);

} // namespace EntrataDecimale
