#pragma once

#include "core/db/IndiciTrigrammi.h"

#include <QString>

// Trigram indexes whose row numbers follow a column's order (SQLite): each row gets the first
// free number of its block (FunzioniSqlite::inizioBlocco of that column's text), kept in a
// table of places, so the index gives its matches in that column's order and the first page
// of a search sorted by it is read from the first matches alone.
namespace TrigrammiOrdinati {

// The column whose order the index's row numbers follow; empty when they do not.
QString colonna(const IndiceTrigrammi &i);
// The table of places: "riga" (the rowid in the indexed table), "posto" (the row number).
QString nomePosti(const IndiceTrigrammi &i);

// The condition that narrows a search, kept to row numbers under a bound (values: the pattern,
// the bound), and the statement that gives the row number of the n-th match (values: the
// pattern, n counted from 0).
QString filtroLimitato(const IndiceTrigrammi &i);
QString posto(const IndiceTrigrammi &i);

} // namespace TrigrammiOrdinati
