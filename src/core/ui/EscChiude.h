#pragma once

#include <functional>

class QWidget;

// Esc pressed anywhere in the window closes it as its exit tool does: `esci`, or by default the
// window together with its MDI frame. Keys a control needs for itself are left to it: Esc in
// an open list or in a grid cell being edited, and in a window of its own (a popup).
void escChiude(QWidget *finestra, std::function<void()> esci = {});
// Closes the window and, inside the main window, its MDI frame (no empty frame is left).
void chiudiConCornice(QWidget *finestra);
