#pragma once

#include <QString>

class DatabaseAzienda;
class QWidget;

// Window-side helpers of the status band and of child-window placement.

// Places a child window of the main window's MDI area so that each new one stays visible: the first
// at 50, 50 twips, each next one 300 twips right and down of the furthest child in the normal
// state, sizable windows filling the area; optionally fitted to their scrollable content.
// Errors are ignored: a window not (yet) in an MDI area is left where it is.
void PosizionaFormMDI(QWidget *finestra, bool adattaLarghezza = false, bool adattaAltezza = false);
// Grows an MDI child so that its scrolling background (vsSfondo) shows its whole content without
// scroll bars, as far as the main area has room, moving it up and left rather than past the
// area's edge; a window of its own grows the same way within the screen's free area.
void MostraContenutoIntero(QWidget *finestra);
// A window just shown with the focus nowhere inside it (a child window of the MDI area then has it
// itself, and the keys typed go nowhere): its first field in Tab order takes it.
void FuocoAlPrimoCampo(QWidget *finestra);
// Closes and deletes a window, ignoring anything that goes wrong.
void ScaricaForm(QWidget *finestra);
// True when a window of that object name is open (letter case ignored).
bool IsFormCaricata(const QString &nome);
// The window's record-stamp token, given out by the database the first time it is asked for
// and kept on the window (its "hWnd").
qint32 TokenFinestra(QWidget *finestra, DatabaseAzienda &db);

constexpr int TwipsPerPixel = 15;
