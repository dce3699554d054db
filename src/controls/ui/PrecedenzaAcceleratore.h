#pragma once

#include <QKeyCombination>
#include <QList>

class QWidget;

// The Alt letters of a window inside the main window come before the letters of the main
// window's menu bar, which would otherwise win the tie: while the focus is inside a child window
// of `principale`, an Alt letter that the child window uses reaches the child window's button,
// labelled field, group or page; the menu bar keeps the letters the child window does not use.
// F10, and Alt pressed and released alone, open the menu bar from anywhere in the main window.
// Installed once, by the main window.
void PrecedenzaLettereFinestre(QWidget *principale);

// What an Alt letter reaches inside `finestra`: its shown and enabled buttons, fields with a
// label, groups and pages whose caption has that letter, in the window's order.
QList<QWidget *> BersagliLettera(QWidget *finestra, QKeyCombination tasto);

// True when an Alt letter given from `campo`, a widget inside a child window of the main
// window, goes to that child window rather than to the main menu: the window has a target for it.
bool LetteraDellaFinestra(QWidget *campo, QKeyCombination tasto);

// The letter given to `finestra` as a user's key does: one target is pressed (a button, a group
// that can be ticked, a page) or takes the focus (a labelled field, a group); several take the
// focus in turn, the next after the one that has it. False when the window has no such target.
bool PremiLettera(QWidget *finestra, QKeyCombination tasto);
