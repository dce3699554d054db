#pragma once

class QWidget;

// The pages of the tab widgets inside a window join its keyboard flow.

// A field of `finestra` that takes the focus brings its page forward, whoever gives the focus:
// Tab, a check that sends the user back, a lookup, a command.
void PagineSeguonoIlFuoco(QWidget *finestra);
// Tab (`avanti`) or Backtab from the focused field of `finestra`: the next field in the tab order
// takes the focus even when it lies on a page not shown. False when the focus is outside the
// window or on a page going out of view, where Qt's own move applies.
bool SpostaFuocoTraPagine(QWidget *finestra, bool avanti);
// The pages holding `campo` brought forward, before the window gives it the focus: a field on a
// page not shown takes none while its window is not active (as after a message), and the window
// then gives it to its first field.
void MostraPagineDi(QWidget *campo);
