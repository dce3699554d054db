#pragma once

#include "controls/ui/CampoCodice.h"

#include <QString>

class GestoreCampi;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QWidget;

// The selection fields the warehouse inquiries and prints share.

// On its first showing the window takes the keys on `campo`: without a window manager nothing
// else makes a new window the active one, and the keys would go on to the window behind.
void PrimoCampoAllApertura(QWidget *finestra, QWidget *campo);

// A deposit code: six digits, F3 the deposits' window, F4 its lookup; `descrizione` shows it.
CampoCodice CampoDeposito(QLineEdit *descrizione, QWidget *etichetta);

// The counterpart kind of a three-button group: 1 customers ("C"), 2 suppliers ("F"), else none.
QString TipoControparte(const QButtonGroup *tipo);
// After a change of kind: the caption names it, the code and its name are emptied, and the code
// field is shown active only when a kind is chosen.
void CambiaControparte(const QString &tipo, QLabel *etichetta, QLineEdit *codice, QLineEdit *ragioneSociale);

// An item code on leaving: a bar code becomes its item, the description is shown. A code not in
// the archive stays as typed (it is still a bound of the selection), beeping when `beep`; false
// only when the archive cannot be read (said with `titolo`).
bool ValidaCodiceArticolo(QLineEdit *codice, QLineEdit *descrizione, bool beep, const QString &titolo);

// A from/to item range: both fields checked on leaving (the beep only on the first), F4 and a
// click on the captions open the item lookup.
struct IntervalloArticoli
{
    QLineEdit *da = nullptr, *daDescrizione = nullptr, *a = nullptr, *aDescrizione = nullptr;
    QWidget *daEtichetta = nullptr, *aEtichetta = nullptr;
    // The last code written in capitals before the check; an unknown first code beeps.
    bool aMaiuscolo = false;
    bool beep = true;
};
void CollegaIntervalloArticoli(GestoreCampi &campi, const IntervalloArticoli &campiArticolo, QWidget *finestra);

// The range of a form whose fields carry the usual names (txtDaCodiceArticolo, lblDaCodiceArticolo...).
template<class Form>
IntervalloArticoli IntervalloArticoliDi(const Form &ui)
{
    return {.da = ui.txtDaCodiceArticolo,
            .daDescrizione = ui.txtDaDescrizioneArticolo,
            .a = ui.txtACodiceArticolo,
            .aDescrizione = ui.txtADescrizioneArticolo,
            .daEtichetta = ui.lblDaCodiceArticolo,
            .aEtichetta = ui.lblACodiceArticolo};
}
