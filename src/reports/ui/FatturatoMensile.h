#pragma once

#include "reports/GraficiFatturato.h"

class DatabaseAzienda;

// The month chart of the turnover windows. A customer's chart draws whole units (its axis too);
// the company's the exact totals. `cliente` also chooses the axis titles' wording.
bool CaricaGraficoMensile(
    DatabaseAzienda &db, const PeriodoFatturato &p, bool indicaValori, bool perCliente, DatiGrafico &grafico);
