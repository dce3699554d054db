#pragma once

#include "core/db/DatabaseAzienda.h"

#include <vector>

// Every open connection of the program to one company database closed (the session's, the
// lookups', a report's), while what replaces or removes the database works on it (restore,
// compaction, upgrade, deletion); those closed open again when this goes, unless riapri() or
// dimentica() came first.
class ConnessioniChiuse
{
public:
    explicit ConnessioniChiuse(const ParametriConnessione &p);
    ~ConnessioniChiuse();
    ConnessioniChiuse(const ConnessioniChiuse &) = delete;
    ConnessioniChiuse &operator=(const ConnessioniChiuse &) = delete;

    void riapri();
    // The database is gone: nothing to open again.
    void dimentica() { m_chiuse.clear(); }
    int quante() const { return int(m_chiuse.size()); }

private:
    struct Chiusa
    {
        DatabaseAzienda *db;
        quint64 numero;
        ParametriConnessione parametri;
    };
    std::vector<Chiusa> m_chiuse;
};

// Whether `file` is the file, or the journal or shared-memory file, of a SQLite company database
// this process holds open. Such a file is never opened outside SQLite: closing any descriptor of
// it drops every lock the process holds on it. Compared by device and inode; opens nothing.
[[nodiscard]] bool FileDiDatabaseAperto(const QString &file);
