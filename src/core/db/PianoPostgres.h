#pragma once

#include <QStringList>

class DatabaseAzienda;

// On PostgreSQL, for the statements that run while it lives: no nested loops, and room in
// memory for the hashes and sorts of a read over a work copy. Work copies just written in this
// transaction have no figures the planner sees: it takes a copy of thousands of rows for one
// of a single row and joins the other side once per row of it. Without nested loops the join
// is one pass whatever the figures. Inside a transaction the settings are the transaction's
// own; outside one they are the session's until put back. Nothing on SQLite.
class PianoPostgres
{
public:
    explicit PianoPostgres(DatabaseAzienda &db);
    ~PianoPostgres();
    PianoPostgres(const PianoPostgres &) = delete;
    PianoPostgres &operator=(const PianoPostgres &) = delete;

    // False when the settings could not be read or given (recorded on the database).
    bool riuscito() const { return m_riuscito; }
    // Puts the earlier settings back now (the destructor does otherwise); false on failure.
    [[nodiscard]] bool ripristina();

    // The settings given, name and value in turn, for a session of its own (the memory as at
    // least; nothing read of the company's).
    static QStringList impostazioni();

private:
    DatabaseAzienda &m_db;
    QStringList m_prima; // the settings before, empty once put back or on SQLite
    bool m_locale = true;
    bool m_riuscito = true;
};
