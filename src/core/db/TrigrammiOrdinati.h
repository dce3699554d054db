#pragma once

#include "core/db/IndiciTrigrammi.h"

#include <QString>

// Trigram indexes whose matches come in the order of a column, so that the first page of a
// search sorted by it is read from the first matches alone.
// SQLite: each row gets the first free number of its block (FunzioniSqlite::inizioBlocco of
// that column's text), kept in a table of places, and the FTS rows are numbered by it.
// PostgreSQL: a table of postings, one row per trigram of each row's text with that column's
// value and the row's key, whose primary key walks each trigram's rows in the column's order
// (ties by key, as the lookups sort).
namespace TrigrammiOrdinati {

// The column whose order the index's row numbers follow; empty when they do not.
QString colonna(const IndiceTrigrammi &i);
// The key column of the indexed table (its primary key's one column).
QString chiave(const IndiceTrigrammi &i);
// The table of places (SQLite: "riga" the rowid in the indexed table, "posto" the row number)
// or of postings (PostgreSQL: "trigramma", "chiave" the order column's value, "riga" the key).
QString nomePosti(const IndiceTrigrammi &i);

// SQLite: the condition that narrows a search, kept to row numbers under a bound (values: the
// pattern, the bound), and the statement that gives the row number of the n-th match (values:
// the pattern, n counted from 0).
QString filtroLimitato(const IndiceTrigrammi &i);
QString posto(const IndiceTrigrammi &i);

// PostgreSQL. The trigrams of a pattern's literal runs, lowered as the search lowers them, the
// rarest first (columns: the trigram, its rows counted up to RigheContate; value: the pattern).
constexpr int RigheContate = 500;
QString trigrammiDelModello(const IndiceTrigrammi &i);
// The condition that keeps a search to the rows of one trigram (value: the trigram).
QString filtroPerTrigramma(const IndiceTrigrammi &i);
// Whether a row without postings can match no pattern (its searched text is then Null).
bool senzaPostingNienteCorrisponde(const IndiceTrigrammi &i);
// The order value and key of the n-th row, in the column's order, among the first rows of one
// trigram that hold all the others too (values: the trigram, how many of its rows to walk,
// each other trigram, n counted from 0).
QString postoPerChiavi(const IndiceTrigrammi &i, int altri);
// The condition that keeps a search to the rows of one trigram up to an order value and key
// (values: the trigram, the order value, the key).
QString filtroPerChiavi(const IndiceTrigrammi &i);

} // namespace TrigrammiOrdinati
