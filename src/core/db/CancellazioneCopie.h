#pragma once

class DatabaseAzienda;

// While it lives, rows deleted on a SQLite company are overwritten with zeros only where that
// costs no extra write (SQLite's secure delete "FAST"), then the setting goes back to what it
// was. For clearing and rewriting a workstation's work copies, which repeat rows the live
// tables still hold: zeroing every freed page of them doubles the cost of a valuation. Any
// other deletion keeps the full setting. Nothing on PostgreSQL.
class CancellazioneCopie
{
public:
    explicit CancellazioneCopie(DatabaseAzienda &db);
    ~CancellazioneCopie();
    CancellazioneCopie(const CancellazioneCopie &) = delete;
    CancellazioneCopie &operator=(const CancellazioneCopie &) = delete;

private:
    DatabaseAzienda &m_db;
    int m_prima = -1; // the setting before, -1 when not changed
};
