#pragma once

#include "warehouse/MovimentoCollegato.h"

#include <optional>

class DatabaseAzienda;
struct Documento;

// The linked movement a new document's reason asks for, filled from the document: registration
// and document date its date, its number and series, currency and rate, and every row with its
// price and discounts. nullopt when the reason asks for none.
std::optional<MovimentoCollegato> MovimentoCollegatoDaDocumento(DatabaseAzienda &db, const Documento &d);
