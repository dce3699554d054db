#pragma once

#include "core/db/IstruzioneNativa.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/Query.h"

#include <QString>

// A text column of the current row: Null (or a column the row lacks) reads as "".
inline QString TestoColonna(const Query &q, const QString &colonna)
{
    const QVariant v = q.valore(colonna);
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

inline QString TestoColonna(const RigaPerNome &r, const QString &colonna)
{
    return r.testo(colonna); // Null and a missing column read as "" there too
}

inline QString TestoColonna(const RigaPostgresPerNome &r, const QString &colonna)
{
    const QVariant v = r.valore(colonna);
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}
