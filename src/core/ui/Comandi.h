#pragma once

#include <QString>

#include <functional>

// Windows ask the main window's command dispatcher to run a command by name ("mnuCodiciIva")
// without knowing it: the dispatcher installs itself here when the main window starts.
namespace Comandi {

void impostaEsecutore(std::function<void(const QString&)> esecutore);
// False when no dispatcher is installed (the window then opens what it needs itself).
bool esegui(const QString& comando);

} // namespace Comandi
