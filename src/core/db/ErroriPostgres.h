#pragma once

#include <QString>

// A server failure told to the user in Italian, by its SQLSTATE (the exact state where the
// program knows it, else its two-character class), with the server's own text on the lines
// below. An empty state (a connection that never opened) is told by the program's number for
// the failure (ErroreDb).
QString testoErrorePostgres(const QString &stato, int numero, const QString &testoMotore);
