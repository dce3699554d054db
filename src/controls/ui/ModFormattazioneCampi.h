#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// The field procedures every window calls from its fields' focus and key events, working on
// any field kind through its text box (line edits, combos, the program's own controls).
void GotFocus_Campo(QWidget *campo);
void GotFocus_CampoTrim(QWidget *campo, bool soloDestra);
void GotFocus_TestoTrim(QWidget *campo);
void GotFocus_Evidenzia(QWidget *campo);
void GotFocus_Evidenzia2(QWidget *campo);
void GotFocus_Evidenzia3(QWidget *campo);
void GotFocus_SalvaValore(QWidget *campo);
void GotFocus_ControlloAttivo(QWidget *controllo);

void LostFocus_Campo(QWidget *campo, bool soloDestra = false);
void LostFocus_Testo(QWidget *campo);
void LostFocus_Intero(QWidget *campo);
bool LostFocus_CampoInvariato(QWidget *campo);
bool CampoInvariato(QWidget *campo);
void AzzeraValoreCampoSalvato();

// Decimal entry in a plain text field: leaving it (two and three decimals).
void LostFocus_Valuta(QWidget *campo);
void LostFocus_Quantita(QWidget *campo);

// Item-code fields: an apostrophe becomes "-" when the setting "Barcode converti apice in
// meno" is "1", then the text becomes the item its code (barcode, additional code) stands for.
void ConvertiBarcodeCampo(QWidget *campo, const QString &tipoCliFor = {}, const QString &codiceCliFor = {});
void ConvertiBarcodeArticolo(QWidget *campo, const QString &tipoCliFor, const QString &codiceCliFor);
void ConvertiBarcodeArticoloQta(QWidget *campo,
                                int &indicatore,
                                double &prezzoPeso,
                                double &quantita,
                                const QString &tipoCliFor,
                                const QString &codiceCliFor);

class GestoreCampi;
class QTableWidget;
// Keys of the whole window: Enter checks the active field, then runs the window's public
// method (Ok, Elabora, Salva, Stampa, Nuovo, called by name); Esc closes the window. The
// key code becomes 0 when the window used it.
void KeyPressForm_Ok(QWidget *finestra, GestoreCampi &campi, int &codice);
void KeyPressForm_Elabora(QWidget *finestra, GestoreCampi &campi, int &codice);
void KeyPressForm_Salva(QWidget *finestra, GestoreCampi &campi, int &codice);
void KeyPressForm_Stampa(QWidget *finestra, GestoreCampi &campi, int &codice);
void KeyPressForm_OkNuovo(QWidget *finestra, GestoreCampi &campi, QWidget *campoChiave, int &codice, bool sempre = false);

// Grids whose first row is the header.
void DeselezionaRighe(QTableWidget *griglia);
void KeyGrigliaEdit(QTableWidget *griglia, int codice);

QString testoCampo(const QWidget *campo);
// Sets a field's text; a text box never cuts it (see mostraTestoIntero).
void impostaTestoCampo(QWidget *campo, const QString &testo);
// A box's width limits typing only: a longer text shown in it (a stored value) stays whole, the
// limit widening to its length, and back to the box's own width once it shows a shorter text.
void mostraTestoIntero(QLineEdit *casella, const QString &testo);
