#pragma once

#include <QList>
#include <QString>

// The coded units of measure: a fixed list (no table), offered by the unit fields' pick list,
// and their texts in the electronic invoice. Any other unit is stored as typed.
namespace UnitaMisura {

struct Voce
{
    QString codice;
    QString descrizione;
};

// The pick list, in its order. "BA" and "PA" stand for two units each.
const QList<Voce> &elenco();
// The entry of the list: the code fitted to two characters, a blank and the description.
QString testoVoce(const Voce &v);
// The entry the list opens on: the last whose code equals the trimmed unit; -1 for none.
int posizione(const QString &unita);

} // namespace UnitaMisura

// The e-invoice text of an internal code, and back; what has no mapping passes unchanged
// (exact comparison: "KG" is no e-invoice text).
QString GetUnitaMisuraFatturaElettronica(const QString &unitaMisura);
QString GetUnitaMisuraInterna(const QString &unitaMisura);
