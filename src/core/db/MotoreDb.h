#pragma once

// The database engines a company can live on ("[Tipo database]" of the parameter file).
enum class MotoreDb { Sqlite = 0, Postgres = 1 };
