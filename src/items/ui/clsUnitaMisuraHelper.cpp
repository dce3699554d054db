/*
 * Fills and runs the modal unit picker, and forwards the e-invoice conversions to free functions.
 */
#include "items/ui/clsUnitaMisuraHelper.h"

#include "core/Avvisi.h"
#include "items/UnitaMisura.h"
#include "items/frmLookupUnitaMisura.h"

QString clsUnitaMisuraHelper::F4UnitaMisura(const QString &unitaMisura, QWidget *padre)
{
    avvisi().cursoreAttesa(true);
    frmLookupUnitaMisura f(padre ? padre->window() : nullptr);
    f.AzzeraElenco();
    for (const auto &v : UnitaMisura::elenco())
        f.AggiungiVoceElenco(v.codice, v.descrizione);
    if (!unitaMisura.isEmpty())
        f.SelezionaUnitaMisuraAttiva(unitaMisura);
    // The wait cursor covers only the filling; it must end before exec(), which blocks until the
    // user closes the list.
    avvisi().cursoreAttesa(false);
    f.exec();
    return f.premutoOk ? f.unitaMisura : QString();
}

QString clsUnitaMisuraHelper::GetUnitaMisuraFatturaElettronica(const QString &unitaMisura) const
{
    // Without the leading :: the name would find this method itself and recurse endlessly.
    return ::GetUnitaMisuraFatturaElettronica(unitaMisura);
}

QString clsUnitaMisuraHelper::GetUnitaMisuraInterna(const QString &unitaMisura) const
{
    return ::GetUnitaMisuraInterna(unitaMisura);
}
