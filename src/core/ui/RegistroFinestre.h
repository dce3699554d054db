#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// Windows are known by name ("frmCodiciIva"), so that the command dispatcher and
// the linked-window (F3) protocol can create them without knowing their insides. Parameters go
// in as Qt properties set on the new window before it is shown ("TipoForm", "DocVe", "DocGe",
// "StampaRichiesta", and the LINK_ properties). Each folder's ui/RegistrazioneFinestre.cpp
// registers its windows, called from main(): a library nothing else names may be left unloaded.
namespace RegistroFinestre {

using Fabbrica = std::function<QWidget *()>;

void registra(const QString &nomeFinestra, Fabbrica fabbrica);
bool registrata(const QString &nomeFinestra);
// A new instance, or nullptr when no window of that name is registered.
QWidget *crea(const QString &nomeFinestra);
QStringList nomi();

// The main window's command dispatcher, for the code fields of every folder (F3 with a command
// name such as "mnuCodiciIva"): the main window installs it.
void impostaEsecutoreComandi(std::function<void(const QString &)> esecutore);
// False when no dispatcher is installed (the caller then opens what it needs itself).
bool eseguiComando(const QString &comando);

// The current user's state of a tool of the command bar (0 allowed, 1 disabled, 2 hidden), for
// a window that offers the same tool from one of its fields: the main window installs it;
// 0 while none is installed.
void impostaStatoStrumenti(std::function<int(const QString &banda, const QString &strumento)> stato);
int statoStrumento(const QString &banda, const QString &strumento);

} // namespace RegistroFinestre
