#pragma once

class QApplication;

// What the whole program shows before its first window: Qt's own Italian texts (message box
// buttons "Sì", "No", "Annulla", the standard dialogs) and the program's icon.
// False when the Italian translations are not installed; the program goes on in English.
bool ImpostaAspettoProgramma(QApplication &app);
