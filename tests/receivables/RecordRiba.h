#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

// A record of the RIBA layout: 120 blanks with each text put at its 1-based position, as the
// record tables give them.
inline QString rec(std::initializer_list<std::pair<int, const char *>> campi)
{
    QString r(120, QLatin1Char(' '));
    for (const auto &[pos, t] : campi) {
        const QString s = QString::fromUtf8(t);
        r.replace(pos - 1, s.size(), s);
    }
    return r;
}
