#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Reaching outside the program: documents and addresses opened with the program the desktop
// associates with them, other programs started and waited for, and the two small logs.

// A file, or an address with its scheme (https:, mailto:, ...), opened by the desktop. A failure
// (nothing associated with the type) is not reported: nothing opens.
void ApriDocumento(const QString &fileOIndirizzo);
// A new message to the address, in the desktop's mail program.
void ApriMailTo(const QString &indirizzo);
QUrl IndirizzoPosta(const QString &indirizzo);
// The address ApriDocumento hands the desktop.
QUrl IndirizzoDocumento(const QString &fileOIndirizzo);
// Tests put their own opener in place of the desktop's; an empty function restores it.
void impostaApritoreDocumenti(std::function<bool(const QUrl &)> apritore);

// Starts the program with its arguments (never through a shell) and waits for its end without
// a time limit; false when it could not be started.
[[nodiscard]] bool EseguiComandoEAttendi(const QString &programma, const QStringList &argomenti);

// prefisso, the UTC time as yyMMddhhmmsszzz, a random 001-999, suffisso.
QString GetTimestampSistema(const QString &prefisso = {}, const QString &suffisso = {});

// One line "dd/MM/yyyy hh:mm:ss - testo" appended to Temp/Debug.log of the program folder, or
// to the given file.
void ScriviDebugLog(const QString &testo);
void ScriviLog(const QString &file, const QString &testo);
QString RigaLog(const QString &testo);
