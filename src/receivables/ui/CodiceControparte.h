#pragma once

#include <QString>

class QLineEdit;
class RegistroScadenze;

// The counterpart code of a receivables window, checked as it is left: letters open its lookup
// (F4) instead; digits are padded to six; an empty or all-zero code clears the field and its
// name; an unknown one beeps and warns with the window's own text. Answers whether the code
// may be left as it stands.
bool ConvalidaCodiceControparte(QLineEdit *codice,
                                QLineEdit *ragioneSociale,
                                bool fornitore,
                                RegistroScadenze &registro,
                                const QString &avviso,
                                const QString &titolo);
