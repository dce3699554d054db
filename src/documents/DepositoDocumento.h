#pragma once

#include <QString>

class DatabaseAzienda;

// The deposit typed on a document (six digits, "000000"): found with its description, not in
// [Depositi], or the table could not be read.
enum class EsitoDeposito { Trovato, NonTrovato, Errore };
EsitoDeposito CercaDepositoDocumento(DatabaseAzienda &db, const QString &codice, QString &descrizione);
