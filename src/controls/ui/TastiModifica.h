#pragma once

#include <functional>

class QKeyEvent;
class QLineEdit;

// Control+A, Control+C, Control+X and Control+V in a field whose keys go through a key
// procedure (numeric boxes, decimal and filtered text fields), which would otherwise take them
// for characters and refuse them. Control+A selects the whole text and Control+C copies the
// selection; Control+X copies it and deletes it as the Delete key does (`cancella`); Control+V
// types the clipboard's text key by key through `digita`, so every pasted character meets the
// field's own rules. True when the key was one of these.
bool TastoModificaStandard(QLineEdit *casella,
                           const QKeyEvent *e,
                           const std::function<void(int codice)> &digita,
                           const std::function<void()> &cancella);
