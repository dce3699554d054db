#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class DatabaseAzienda;

// The two units of measure of an item on a document or movement row: the unit list the row offers when the
// item has a second unit, and the row quantity shown in the other unit.

struct UnitaArticolo
{
    QString unita1;
    QString unita2;            // empty: the item has no second unit
    double moltiplicatore = 1; // second units per first unit (0 in the master counts as 1)
    bool doppia() const { return !unita2.trimmed().isEmpty(); }
};

// The item's units; nullopt when the item is not in the master.
std::optional<UnitaArticolo> LeggiUnitaArticolo(DatabaseAzienda &db, const QString &articolo);

// One line of the unit list: what choosing it puts into the row.
struct LineaUnitaMisura
{
    QString unita;
    double moltiplicatore = 1;
    double prezzo = 0;
    double pesoNetto = 0, pesoLordo = 0, volume = 0;
};

// The two fixed-width lines (unit 2, blank, multiplier 14, price 13, net weight 14, gross
// weight 14, volume 14): the first unit with multiplier 1 and the values given, the second
// with the item's multiplier and price, weights and volume divided by it.
QStringList LineeUnitaMisura(const UnitaArticolo &u, double prezzo, double pesoNetto, double pesoLordo, double volume);
// A line read back by position.
LineaUnitaMisura LeggiLineaUnitaMisura(const QString &linea);

// The row quantity in the item's other unit and that unit's code: quantity x multiplier under
// the second unit when the row is in the first, quantity / multiplier under the first when it
// is in the second; both empty for an item without a second unit or a row in neither unit.
struct Quantita2UM
{
    QString quantita;
    QString unita;
};
Quantita2UM CalcolaQuantita2UM(const std::optional<UnitaArticolo> &u, const QString &unitaRiga, double quantita);
