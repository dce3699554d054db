#pragma once

#include "core/db/DatabaseAzienda.h"

#include <QString>

// The session of the running program: the open company database and the values the start-up
// and the company opening leave for every window. Engines take a DatabaseAzienda& of their
// own; windows reach the session's through here.
class Sessione
{
public:
    static Sessione& corrente();

    DatabaseAzienda& database() { return m_database; }

private:
    DatabaseAzienda m_database;
};
