#pragma once

#include <QString>

#include <functional>

class GestoreCampi;
class QLineEdit;
class QWidget;

// The lot field of a row editor (movement rows, document rows, the linked-movement row
// dialog), wired the same way wherever it is: F4 opens the single-lot picker on the row's
// deposit and item and a chosen lot fills the field; F3 opens the lots register linked to the
// field on the row's item and lot; Enter beeps and is dropped; leaving it, an item with lot
// handling takes only a lot coded for it. `titolo` gives the title of the warning.
namespace CampoLotto {

struct Riga
{
    std::function<QString()> deposito;
    std::function<QString()> articolo;
    std::function<QString()> titolo;
};

void collega(GestoreCampi &campi, QLineEdit *lotto, Riga riga);
// F4 and F3 only, for an editor that checks the lot and takes Enter its own way.
void tasti(GestoreCampi &campi, QLineEdit *lotto, Riga riga);

// The check on leaving: true when the lot may stay (empty, or the item has no lot handling, or
// the lot is coded for the item); otherwise beep and the message.
bool verifica(const QString &articolo, const QString &lotto, const QString &titolo);

// F3: the lots register linked to the field, on the item and lot.
void apriRegistro(QLineEdit *lotto, const QString &articolo);

} // namespace CampoLotto
