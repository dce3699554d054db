#pragma once

#include "core/db/DatabaseAzienda.h"

#include <QString>

#include <functional>

// Copies that protect the company database around risky work.

// The session moves to a fresh copy of the company database (the newest of five kept in the
// program's Temp folder, "~CorvOld.mdb" to "~CorvOld5.mdb"; on PostgreSQL databases named
// after the company's with "_corvold" to "_corvold5"), where a trial run writes freely.
// False after an error, with the session back on the company database.
[[nodiscard]] bool ApriCopiaTemporaneaArchivi();
// Leaves the temporary copy: the session reopens the company database.
[[nodiscard]] bool ChiudiCopiaTemporaneaArchivi();
bool PuntandoSuArchiviTemporanei();
// Told whenever the session moves to or from a temporary copy (the main window's "#").
void ImpostaSegnaleArchiviTemporanei(std::function<void(bool)> segnale);

// Where the copies go.
QString PercorsoCopiaTemporanea(int numero); // 1 is the newest
QString PercorsoCopiaSicurezza(const ParametriConnessione &p);

// With the session's database closed: a copy of it beside it as the .BAK file (PostgreSQL: an
// archive in the company archives folder), told to the user.
[[nodiscard]] bool CreaCopiaSicurezzaBAK();
[[nodiscard]] bool CreaCopiaSicurezzaBAK(const ParametriConnessione &p);
// Advises a copy of the archives before an import.
void AvvisoCopiaArchivi(const QString &titolo);
