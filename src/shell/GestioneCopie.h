#pragma once

#include "core/db/DatabaseAzienda.h"

#include <QString>

// The backup window's work: the internal copy of the company database in COPIE_IN, and the
// outside backup program of the company parameters ("Comando backup"). Every operation closes
// the database it is given and opens it again before returning.
class GestioneCopie
{
public:
    GestioneCopie(DatabaseAzienda &db, const ParametriConnessione &p, const QString &codiceAzienda);

    QString percorsoCopiaInterna() const;
    // The SQLite file, or the PostgreSQL database's name.
    QString percorsoDatabase() const { return m_p.motore == MotoreDb::Sqlite ? m_p.percorso : m_p.database; }
    // The copy file's own date and time, or "Copia assente".
    QString dataCopiaInterna() const;
    // "Comando backup" of the first row of [Tabella Azienda]; empty when none.
    QString comandoBackup() const;

    [[nodiscard]] bool copiaInterna(ErroreDb *errore);
    // False with the current database untouched when the copy is missing or damaged.
    [[nodiscard]] bool ripristinoInterno(ErroreDb *errore);
    // Runs the backup command (split into program and arguments, no shell) and waits for it to
    // end, with every connection of the program to the database closed; an exit status other
    // than 0 or a crash is a failure, told with the status. For a restore (`ripristino`) the
    // database is copied aside first and put back when the program failed or what it left does
    // not open as a whole database; a copy that could not be put back stays, and the error
    // says where.
    [[nodiscard]] bool eseguiComando(bool ripristino, ErroreDb *errore);

private:
    void chiudi();
    bool riapri(ErroreDb *errore);

    DatabaseAzienda &m_db;
    ParametriConnessione m_p;
    QString m_codice;
};
