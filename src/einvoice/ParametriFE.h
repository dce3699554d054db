#pragma once

#include <QList>
#include <QMap>
#include <QString>

class DatabaseAzienda;

// The company-wide e-invoice settings that the parameters window keeps, each a key of the
// settings store tied to the window's control of the same row. A check box is "1" or "0", a
// list its index in decimal, a text box its text.
namespace ParametriFE {

enum class Tipo { Spunta, Lista, Testo, TestoRifilato };

struct Chiave
{
    QString chiave;
    QString controllo; // object name in the window
    Tipo tipo;
    QString predefinito;
    int voci = 0; // lists: how many items, a stored index outside them reads as 0
};

// In the order the window loads and saves them.
const QList<Chiave> &chiavi();

// The values by control name, each read with its default; a list index outside its items is "0".
QMap<QString, QString> leggi(DatabaseAzienda &db);
// Writes every key of the window in order; a key that cannot be written has been reported and
// the others are still written. False when any failed.
bool scrivi(DatabaseAzienda &db, const QMap<QString, QString> &valori);

// The global transmission progressive (the last file number sent).
QString chiaveProgressivo();
QString progressivo(DatabaseAzienda &db);
// A new global progressive: digits only; false (nothing written) for any other answer.
[[nodiscard]] bool impostaProgressivo(DatabaseAzienda &db, const QString &valore);

} // namespace ParametriFE
