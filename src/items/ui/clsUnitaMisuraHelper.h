#pragma once

#include <QString>

class QWidget;

// The unit fields' services: the pick list on F4 and the e-invoice texts of the units.
class clsUnitaMisuraHelper
{
public:
    // The chosen code, or the empty text when the user cancels.
    QString F4UnitaMisura(const QString &unitaMisura, QWidget *padre = nullptr);
    QString GetUnitaMisuraFatturaElettronica(const QString &unitaMisura) const;
    QString GetUnitaMisuraInterna(const QString &unitaMisura) const;
};
