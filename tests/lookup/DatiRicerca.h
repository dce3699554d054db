#pragma once

#include "core/db/DatabaseAzienda.h"
#include "support/Righe.h"

#include <QString>
#include <QVariantList>

// Rows for the lookup tests, written through the fixture's connection.
namespace DatiRicerca {

// Deposits 01 "Magazzino centrale", 02 "Deposito dell'Orso", 03 "Merce al 50% di sconto",
// 12 "Conto_visione", 21 "magazzino esterno".
bool depositi(DatabaseAzienda &db);

} // namespace DatiRicerca
