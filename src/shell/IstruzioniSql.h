#pragma once

#include "core/db/MotoreDb.h"

#include <QList>
#include <QString>

// The statements of an SQL text as the engine's own reader splits them: a semicolon inside a
// string, a quoted name, a dollar-quoted body or a comment separates nothing. Where a reading
// is in doubt it errs towards more statements, never fewer.
class IstruzioniSql
{
public:
    struct Istruzione
    {
        qsizetype inizio = 0; // its first character after blanks and comments
        qsizetype fine = 0;   // past its last character, separator and trailing comments excluded
        QString verbo;        // its first word, upper case ("" when it opens with something else)
        QString secondaParola;
    };

    // PostgreSQL reads a backslash in a plain string as an escape when standard_conforming_strings
    // is off (a session may turn it off): Escape reads the text that way.
    enum class Barre { Letterali, Escape };

    // Empty when the text holds nothing but blanks, comments and separators.
    static QList<Istruzione> dividi(const QString &sql, MotoreDb motore, Barre barre = Barre::Letterali);
};
