/*
 * Refills the combo from the store; the index reset undoes Qt's automatic selection of the first
 * name.
 */
#include "printing/ui/ComboStampeParametriche.h"

#include "printing/modStampeParametriche.h"

#include <QComboBox>

void CaricaComboStampeParametriche(DatabaseAzienda &db, QComboBox &combo, std::optional<int> tipoStampa)
{
    combo.clear();
    combo.addItems(ElencoStampeParametriche(db, tipoStampa));
    combo.setCurrentIndex(-1);
}
