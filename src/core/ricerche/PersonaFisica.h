#pragma once

#include "core/ricerche/RigaLetta.h"

#include <QString>

#include <optional>

// The natural-person data of a company, customer or supplier, as the registries keep them
// (texts as stored; the date as display text).
struct DatiPersonaFisica
{
    QString personaFisica = QStringLiteral("0");
    QString nome, cognome, dataNascita;
    QString sesso;
    QString luogoNascita, provinciaNascita;
};

// Fills d from a row read with the columns in the order of the struct (flag, name, surname,
// birth date, sex, birthplace, its province); a Null sex, and no row, give `sessoNullo`.
// False when there is no row.
inline bool LeggiPersonaFisica(const std::optional<RigaLetta> &r, const QString &sessoNullo, DatiPersonaFisica &d)
{
    d = DatiPersonaFisica();
    d.sesso = sessoNullo;
    if (!r)
        return false;
    d.personaFisica = r->VT(0, QStringLiteral("0"));
    d.nome = r->VT(1);
    d.cognome = r->VT(2);
    d.dataNascita = r->T(3);
    d.sesso = r->VT(4, sessoNullo);
    d.luogoNascita = r->VT(5);
    d.provinciaNascita = r->VT(6);
    return true;
}
