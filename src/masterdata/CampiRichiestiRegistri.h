#pragma once

#include "controls/CampiRichiesti.h"

#include <QList>

namespace Registri {

enum Registro { Gruppi, Lingue, Nazioni, Spedizioni, Zone, Banche };

// The fields a registry record cannot be saved without, in the order they are checked.
QList<CampoRichiesto> richiesti(Registro r);

} // namespace Registri
