#pragma once

#include "core/db/DatabaseAzienda.h"

// SQLite reads a database's whole schema (every table, index and trigger declaration) at a
// connection's first statement, and that read belongs to the connection. The program's start
// opens the active company's file ahead: the connection is made here and its schema read on
// another core while the main window is built, and the first DatabaseAzienda::apri of the same
// file on the same thread takes that connection over instead of making its own. apri goes on
// as with a connection of its own (password check, journal mode and the rest).
namespace AperturaAnticipata {

// Nothing for a server database, a read-only opening, a file that is missing, too short to be
// a database or not writable. A connection made ahead before and never taken is closed first.
void avvia(const ParametriConnessione &p);
// Closes a connection made ahead and not taken (the start is over, or went another way).
void rinuncia();

} // namespace AperturaAnticipata
