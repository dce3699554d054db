#pragma once

class clsAvviso;
class frmCorvella;
class QWidget;

// The steps of the main window's start-up and company opening that other windows own: the
// splash, the notice window, the login, the plain-text print settings, the custom buttons and
// the user's rights on the command bar. Each does the least until its window lands.

// The splash with the installation's name, version and VAT number (modal, about 3 seconds).
void MostraSplash(QWidget *parent);
// Creates the shared notice window; released at exit.
void CreaAvviso();
void RilasciaAvviso();
// The shared notice object, nullptr outside its lifetime.
clsAvviso *Avviso();
// The login on the open company database; false ends the program.
[[nodiscard]] bool EseguiLogin(QWidget *parent);
// The custom buttons P1-P10 of the command bar.
void PosizionaPulsantiPersonalizzati(frmCorvella *finestra);
// The user's rights on the command bar's tools (enabled, disabled, hidden).
void Set_Layout_Autorizzazioni_Utente(frmCorvella *finestra);
