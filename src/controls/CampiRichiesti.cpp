/*
 * Picks the first applicable rule whose field is blank; the pointer returned aims into `regole`,
 * which must outlive it.
 */
#include "controls/CampiRichiesti.h"

const CampoRichiesto *PrimoCampoRichiestoVuoto(const QList<CampoRichiesto> &regole, const CampoRichiesto::Valore &valore)
{
    for (const CampoRichiesto &r : regole)
        if ((!r.quando || r.quando(valore)) && valore(r.campo).trimmed().isEmpty())
            return &r;
    return nullptr;
}
