#pragma once

class QAbstractButton;
class QWidget;

// A button of a child window whose Alt+letter is also a menu of the main window's bar: while
// the focus is inside `finestra` and the button can be pressed, the letter presses it and the
// menu stays shut. A disabled or hidden button leaves the letter to the menu bar.
void PrecedenzaAcceleratore(QWidget *finestra, QAbstractButton *pulsante);
