/*
 * Keeps a single command handler in a function-local static and passes it each command name;
 * installing another replaces the one before.
 */
#include "core/ui/Comandi.h"

namespace Comandi {

namespace {
std::function<void(const QString&)>& esecutore()
{
    static std::function<void(const QString&)> e;
    return e;
}
} // namespace

void impostaEsecutore(std::function<void(const QString&)> e) { esecutore() = std::move(e); }

bool esegui(const QString& comando)
{
    if (!esecutore())
        return false;
    esecutore()(comando);
    return true;
}

} // namespace Comandi
