#pragma once

#include "receivables/clsDistinteEffetti.h"

#include <QStringList>

class QTableWidget;

// The twelve columns of a bill in the bank-list grids (the picker puts its tick column in
// front of them): headings, widths and one row's texts.
namespace GrigliaDistinta {

QStringList intestazioni();
// Lays out the columns from `primaColonna` on (widths in twips as the grids have them).
void imposta(QTableWidget *g, int primaColonna);
// Writes the bill into row `riga` from `primaColonna` on; read-only cells.
void scrivi(QTableWidget *g, int riga, int primaColonna, const RigaDistinta &r);

} // namespace GrigliaDistinta
