#pragma once

#include <QString>

#include <functional>

class QAction;
class QCloseEvent;
class QToolBar;

// The small command bar of the shell's dialogs and their close request.

// Adds a tool named as the command bar names it, with its caption and theme icon.
QAction *aggiungiStrumento(QToolBar *barra, const char *nome, const QString &caption, const char *icona);
// The tool of that name, or nullptr.
QAction *strumentoPerNome(const QToolBar *barra, const QString &nome);

// A close request with unsaved changes: beep and "I dati sono stati modificati." / "Vuoi salvare?"
// (Yes, No, Cancel). Yes closes only when salva succeeds, so nothing typed is lost; No closes;
// Cancel keeps the window. Without changes the window closes.
void chiusuraConSalvataggio(QCloseEvent *e, bool modificato, const QString &titolo, const std::function<bool()> &salva);
