/*
 * Keeps three process-wide slots, a table from window name to factory, a command dispatcher and a
 * tool-state query, each in a function-local static reached through its accessor. Callers may ask
 * before anything is installed, so an empty slot answers with a neutral value: false, 0 or
 * nullptr.
 */
#include "core/ui/RegistroFinestre.h"

#include <QHash>

namespace RegistroFinestre {

namespace {
QHash<QString, Fabbrica> &tabella()
{
    static QHash<QString, Fabbrica> t;
    return t;
}
std::function<void(const QString &)> &esecutore()
{
    static std::function<void(const QString &)> e;
    return e;
}
std::function<int(const QString &, const QString &)> &statoStrumenti()
{
    static std::function<int(const QString &, const QString &)> s;
    return s;
}
} // namespace

void impostaStatoStrumenti(std::function<int(const QString &, const QString &)> stato)
{
    statoStrumenti() = std::move(stato);
}

int statoStrumento(const QString &banda, const QString &strumento)
{
    return statoStrumenti() ? statoStrumenti()(banda, strumento) : 0;
}

void impostaEsecutoreComandi(std::function<void(const QString &)> e)
{
    esecutore() = std::move(e);
}

bool eseguiComando(const QString &comando)
{
    if (!esecutore())
        return false;
    esecutore()(comando);
    return true;
}

void registra(const QString &nomeFinestra, Fabbrica fabbrica)
{
    // A second registration under the same name replaces the earlier factory.
    tabella().insert(nomeFinestra, std::move(fabbrica));
}

bool registrata(const QString &nomeFinestra)
{
    return tabella().contains(nomeFinestra);
}

QWidget *crea(const QString &nomeFinestra)
{
    const auto it = tabella().constFind(nomeFinestra);
    if (it == tabella().constEnd())
        return nullptr;
    QWidget *w = (*it)();
    // A name the factory gave is kept; otherwise the window takes its registered name.
    if (w && w->objectName().isEmpty())
        w->setObjectName(nomeFinestra);
    return w;
}

QStringList nomi()
{
    QStringList l = tabella().keys();
    // QHash returns its keys in no fixed order.
    l.sort();
    return l;
}

} // namespace RegistroFinestre
