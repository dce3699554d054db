#pragma once

#include <QString>
#include <QStringList>

// Company management's engine: the list of the companies found in D_AZI, one line each, the
// code in its first three characters.
namespace GestioneAziende {

// Lines of the list, sorted by code; titolo is the window's caption for the messages.
QStringList ElencoAziende(const QString &titolo);
// The line of one company: its name, "Azienda non installata", or why it cannot be reached.
QString RigaAzienda(const QString &codice,
                    const QString &archiviAzienda,
                    const QString &tipoDatabase,
                    const QString &utente,
                    const QString &password,
                    const QString &titolo);
QString CodiceDaRiga(const QString &riga);
// The index of the active company's line, else 0; -1 for an empty list.
int RigaAziendaAttiva(const QStringList &righe);

} // namespace GestioneAziende
