#pragma once

#include <QString>

#include <functional>

class DatabaseAzienda;

// Statements of Query that failed since the program started (an engine error, a refused value or
// a test's failure). A procedure that must not go on after any failure, a read whose reader
// answers a default included, compares it before and after.
quint64 IstruzioniFallite();

// Statements sent to the database engine since the program started (each run of a prepared
// statement, a COPY, and each transaction's begin and end): on a server every one is a round
// trip, so the benches print them per document and the tests bound them.
quint64 IstruzioniEseguite();
// Counts one statement; called by every way a statement reaches the engine, before it is sent.
void ContaIstruzione();
// A COPY of this thread whose end was sent and whose answer is still to come (CopiaPostgres::
// spedisci) has it taken now: called before anything else goes to the connection.
void AttendiCopiaInSospeso();

// Tests only: asked before every statement a Query runs; true makes that statement fail as an
// engine error would, so a test can fail any statement of a procedure. Never set by the program.
using GuastoDiProva = std::function<bool(const QString &sql)>;
void ImpostaGuastoDiProva(GuastoDiProva guasto);
// The same for a statement run straight on the engine (IstruzioneNativa): true, with the
// failure recorded as Query records it, when the test fails this one.
bool GuastoDiProvaNativo(DatabaseAzienda &db, const QString &sql);
