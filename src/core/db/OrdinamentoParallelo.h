#pragma once

class DatabaseAzienda;

// While it lives, SQLite sorts with helper threads (its "threads" setting, a few at most and
// fewer than the cores available), then the setting goes back to what it was. For the large
// ordered fills of the prints, where one thread sorting a million rows through temporary files
// is most of the time. The comparisons are the collation's own, which holds no state. Nothing
// on PostgreSQL.
class OrdinamentoParallelo
{
public:
    explicit OrdinamentoParallelo(DatabaseAzienda &db);
    ~OrdinamentoParallelo();
    OrdinamentoParallelo(const OrdinamentoParallelo &) = delete;
    OrdinamentoParallelo &operator=(const OrdinamentoParallelo &) = delete;

    // The helper threads at most (tests and benches name a number; -1: from the cores).
    static inline int ThreadImposti = -1;

private:
    DatabaseAzienda &m_db;
    int m_prima = -1; // the setting before, -1 when not changed
};
