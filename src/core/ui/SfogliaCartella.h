#pragma once

#include <QString>

class QWidget;

// The folder chosen in the folder-browse dialog, or the empty text when cancelled. Opens at
// the initial folder when it is given (a folder that no longer exists leaves the dialog at
// its own default).
QString SfogliaCartella(const QString &cartellaIniziale, QWidget *proprietario, const QString &titolo);
