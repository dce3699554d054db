#pragma once

class QLineEdit;
class QWidget;

// Window helpers of the lookup library's filter windows.

// Enabled, white when it is an input field; a hidden frame of fields shows again.
void AbilitaControllo(QWidget *controllo);
// Disabled, in the button face when it is an input field; a text box is emptied when svuota.
void DisabilitaControllo(QWidget *controllo, bool svuota = false);
// Single-line text boxes get the height (twips); labels marked as links ("collegamento")
// look like links: dark blue, underlined, with the hand cursor.
void ImpostaControlliForm(QWidget *finestra, int altezzaTwips);
// A masked date field of a filter: the empty mask is valid; otherwise the year is completed
// and an invalid date beeps, shows "Data errata." and takes the focus back. errore tells.
void VerificaDataFiltro(QLineEdit *campo, bool &errore);
