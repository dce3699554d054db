#pragma once

#include <QString>
#include <QStringList>

// When the program meets a denied write (error 70): which of its folders it cannot write in
// and what the user can do about it. Linux has no switch the program could turn: the rights
// on the folder are the user's or the administrator's to give.
namespace ControlloPermessi {

// The folders the program writes in: the program folder and, on SQLite, the company
// database's folder.
QStringList cartelleDaScrivere();
// The first folder that is missing or where no file can be created; empty when all are fine.
QString cartellaNonScrivibile(const QStringList &cartelle);
// What the user can do, for the named folder and the account the program runs under.
QString istruzioni(const QString &cartella, const QString &utente);
QString utenteCorrente();

} // namespace ControlloPermessi
