#pragma once

#include <functional>

class QLabel;
class QLineEdit;

// The town of an address: the place lookup on what is typed; a chosen place fills town,
// province and post code, and the town keeps the focus. A lookup closed without a choice
// leaves the three fields as they were.
void CercaLocalita(QLineEdit *localita, QLineEdit *provincia, QLineEdit *cap);

// A click on the caption, while it and its field are enabled, runs the field's lookup.
void CercaAlClic(QLabel *etichetta, std::function<void()> cerca);
