#pragma once

#include <QList>
#include <QString>

#include <functional>

class QAction;
class QToolBar;
class QWidget;

// The frame and the tools of an MDI data window made without the master-window base.

// Names the window, gives it its caption, deletes it on close, and lays out the command bar
// "acbControlli" (returned, still empty) above the scrolling background "vsSfondo" holding
// `contenuto`, the widget the form is set up on.
QToolBar *preparaFinestraMdi(QWidget *finestra, const QString &nome, const QString &didascalia, QWidget *contenuto);
// Adds "mnuEsci" to the bar: it closes the window together with its MDI frame; Esc anywhere in
// the window does the same.
QAction *aggiungiEsci(QToolBar *barra, QWidget *finestra);
// A tool's action. With `valida`, a refusal of the focused field stops it; afterwards the field
// that had the focus, still in the window and enabled, gets its focus look back.
void collegaStrumento(QWidget *finestra, QAction *strumento, std::function<bool()> valida, std::function<void()> azione);
// The tools' keys, from their names, working while the focus is anywhere in the window.
void registraStrumenti(QWidget *finestra, const QList<QAction *> &strumenti);
