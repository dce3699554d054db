#pragma once

#include "core/db/DatabaseAzienda.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class QProcess;

// Two workstations as two programs: the parent test starts this same test program twice, each
// child running one test of its own with the company's connection and its workstation name in
// the environment, and both children meet at a barrier before the part that must overlap.

// What a child program gets from its parent; nullopt when the test program runs by itself
// (the child's test then skips).
struct ProgrammaFiglio
{
    QString postazione; // "PC01" or "PC02"
    QString altra;      // the other one
    QString barriera;   // the folder both children leave their marks in
    ParametriConnessione connessione;
};
std::optional<ProgrammaFiglio> ProgrammaFiglioCorrente();

// Leaves this child's mark "<nome>.<postazione>" and waits (up to 30 s) for the other's.
void AttendiAltraPostazione(const ProgrammaFiglio &figlio, const QString &nome = QStringLiteral("pronto"));

// Starts one child running the tests of `filtro` (a gtest filter) with the connection, the
// workstation name and the barrier folder; `altre` are further variables for the child.
QProcess *AvviaProgrammaFiglio(const ParametriConnessione &connessione,
                               const QString &postazione,
                               const QString &barriera,
                               const QString &filtro,
                               const QList<QPair<QString, QString>> &altre = {});

// Waits for each child (up to 4 minutes) and deletes it, each expected to end with 0 and to
// print no "ERRORE"; gives the comma-separated values of each child's line "<etichetta> ...",
// the children's in turn.
QStringList ValoriDeiFigli(const QList<QProcess *> &programmi, const QString &etichetta);
