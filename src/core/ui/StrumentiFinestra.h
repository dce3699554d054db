#pragma once

#include <QString>
#include <QStyle>

#include <functional>

class QAction;
class QCloseEvent;
class QToolBar;

// The command bar of a window and its close request, shared by the data windows and the
// shell's dialogs.

// Makes the system's icon folders and Adwaita the theme when the session names none; once.
void preparaTemaIcone();
// Adds a tool named as the command bar names it, with its caption and theme icon (the style's
// own picture when the theme has none).
QAction *aggiungiStrumento(QToolBar *barra,
                           const char *nome,
                           const QString &caption,
                           const char *icona,
                           QStyle::StandardPixmap riserva = QStyle::SP_CustomBase);
// The tool of that name, or nullptr.
QAction *strumentoPerNome(const QToolBar *barra, const QString &nome);

// A close request with unsaved changes: beep and "I dati sono stati modificati." / "Vuoi salvare?"
// (Yes, No, Cancel). Yes closes only when salva succeeds, so nothing typed is lost; No closes;
// Cancel keeps the window. Without changes the window closes.
void chiusuraConSalvataggio(QCloseEvent *e, bool modificato, const QString &titolo, const std::function<bool()> &salva);
