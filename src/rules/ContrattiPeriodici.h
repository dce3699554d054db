#pragma once

#include "core/Valuta.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

class DatabaseAzienda;

// Shared rules of the periodic contracts.
bool EsisteContrattoPeriodico(DatabaseAzienda &db, const QString &codice);
// The highest numeric value of the contract codes (a code that does not start with digits
// counts 0); 0 when there is none.
qint64 GetMaxCodiceContrattoPeriodico(DatabaseAzienda &db);
// Quantity x unit price of the billable rows (states 0 and 2).
Valuta GetImportoContrattoPeriodico(DatabaseAzienda &db, const QString &codice, const QString &cliente);
// Stamps the last invoicing date. A contract that is not there is reported and left alone.
[[nodiscard]] bool AggiornaDataUltimaFatturazioneContratto(
    DatabaseAzienda &db, qint32 token, const QString &codice, const QString &cliente, const QDate &data);
