#pragma once

#include "controls/ui/FinestraStampa.h"
#include "controls/ui/frmRegistroBase.h"
#include "masterdata/CampiRichiestiRegistri.h"
#include "masterdata/StampaRegistri.h"

#include <QString>

#include <functional>
#include <memory>

class QLineEdit;

// What the small registry windows share: their tables, code formats and lookups. A window
// keeps only its fields and its own rules.
namespace Registri {

using Ricerca = std::function<void(QLineEdit *campo, std::function<void()> fatto)>;

// The engine over the registry's table (the key column of a two-part key is its last part).
std::unique_ptr<AnagraficaBase> motore(Registro r);
// The code as stored: groups six digits, shipping codes two, zone and nation codes upper case.
QString formattaCodice(Registro r, const QString &testo);
// Numeric codes of value 0 are no code.
bool codiceAccettabile(Registro r, const QString &codice);
// The same, with a beep when refused.
bool verificaCodice(Registro r, const QString &codice);
// F4 on a code field: the registry's lookup (the shipping codes of one record type).
Ricerca ricerca(Registro r, const QString &tipo = {});
// The rules a registry window takes: the engine, code format, refusal and lookup above, the
// required fields, and the print when given.
RegoleRegistro regole(Registro r, std::function<StampaRegistri::Stampa()> stampa = {});
// The zone and subzone of the print selections (the lookup of every zone).
FinestraStampa::Zone zoneStampa();

} // namespace Registri
