#pragma once

#include "core/db/IndiciTrigrammi.h"

#include <QList>
#include <QString>
#include <QStringList>

class DatabaseAzienda;
class DialettoSql;

// Trigram indexes whose matches come in the order of a column, so that the first page of a
// search sorted by it is read from the first matches alone.
// Each row gets a place: the first free number of its block (FunzioniSqlite::inizioBlocco of
// that column's text), so that places go up with the column's order.
// SQLite: the places are kept in a table, and the FTS rows are numbered by them.
// PostgreSQL: a table of places by key (numbered within a block in the column's order as far
// as rows come in that order), and the postings of each trigram grouped in pieces of
// sorted places ("trigramma", "inizio" the piece's lowest place or below, "fine" its highest or
// above, "n", "posti" each place less "inizio"), whose ranges never overlap within a trigram.
namespace TrigrammiOrdinati {

// The column whose order the index's row numbers follow; empty when they do not.
QString colonna(const IndiceTrigrammi &i);
// The searched text whose pages come in that order (the first the index narrows besides its
// own, else its own): on PostgreSQL the postings hold it, and only rows it can match.
TestoTrigrammi testo(const IndiceTrigrammi &i);
// The key column of the indexed table (its primary key's one column).
QString chiave(const IndiceTrigrammi &i);
// The table of places (SQLite: "riga" the rowid in the indexed table, "posto" the row number)
// or of pieces of postings (PostgreSQL).
QString nomePosti(const IndiceTrigrammi &i);

// SQLite: the condition that narrows a search, kept to row numbers under a bound (values: the
// pattern, the bound), and the statement that gives the row number of the n-th match (values:
// the pattern, n counted from 0).
QString filtroLimitato(const IndiceTrigrammi &i);
QString posto(const IndiceTrigrammi &i);
// SQLite: a pattern's matches in the index, counted up to a bound (values: the pattern, the bound).
QString corrispondenzeFino(const IndiceTrigrammi &i);

// PostgreSQL. The table of places ("chiave" the key, "posto") and the function that gives a
// text's block (the same numbers as FunzioniSqlite::inizioBlocco of the lowered text).
QString nomeLuoghi(const IndiceTrigrammi &i);
QString nomeBlocco(const IndiceTrigrammi &i);
// The blocks whose places do not follow the column's order ("blocco" its first number): the
// places of every other block go up with the column's order, ties by key.
QString nomeDisordinati(const IndiceTrigrammi &i);
QString bloccoDisordinato(const IndiceTrigrammi &i); // (value: the block's first number)
// The next place of each block that has had one ("blocco", "prossimo"): taken from it, a new
// place is found without reading the places of rows deleted and not yet vacuumed away.
QString nomeProssimi(const IndiceTrigrammi &i);
// A piece holds at most this many places: past it, it splits.
constexpr int PostiPerPezzo = 232;
// A piece's places and its start lie in one window of 2^BitsFinestra numbers (aligned), so that
// each place is held in four bytes as its distance from the start.
constexpr int BitsFinestra = 31;

// The trigrams of a pattern's literal runs, lowered as the search lowers them, the rarest
// first (columns: the trigram, its places counted over its first pieces, enough to tell a rare
// trigram from a common one; value: the pattern).
constexpr int RigheContate = 500;
QString trigrammiDelModello(const IndiceTrigrammi &i);
// Whether a row without places can match no pattern (its searched text is then Null).
bool senzaPostingNienteCorrisponde(const IndiceTrigrammi &i);
// The pieces of one trigram after a place, in order (columns: "inizio", "fine", "posti";
// values: the trigram, the place after which, how many pieces).
QString pezziDopo(const IndiceTrigrammi &i);
// The places of several trigrams from one place to another (columns: the trigram's position in
// the list from 1, "inizio", "posti"; values: the trigrams as an array, from, from, to).
QString pezziTra(const IndiceTrigrammi &i);
// The condition that keeps a search to the rows of some places (value: the places as an array).
QString filtroPerPosti(const IndiceTrigrammi &i);

// Arrays as bound values: places ("{1,2}") and texts (each quoted), and places read back (each
// plus base: a piece's are read with its start).
QString testoPosti(const QList<qint64> &posti);
QString testoTesti(const QStringList &testi);
QList<qint64> leggiPosti(const QString &testo, qint64 base = 0);

// A transaction that adds many rows to `tabella` at once: what puts off the PostgreSQL search
// tables' work on the rows it adds until `completa` does it for all of them in one go (searches
// inside the transaction miss them meanwhile); empty on SQLite, where `completa` does nothing.
// completa: false on a database error; `soli` when the caller holds the table alone (locked
// against every other workstation) until it commits.
QStringList rimanda(const DialettoSql &d, const QString &tabella);
[[nodiscard]] bool completa(DatabaseAzienda &db, const QString &tabella, bool soli = false);

} // namespace TrigrammiOrdinati
