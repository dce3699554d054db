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
} // namespace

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
    if (w && w->objectName().isEmpty())
        w->setObjectName(nomeFinestra);
    return w;
}

QStringList nomi()
{
    QStringList l = tabella().keys();
    l.sort();
    return l;
}

} // namespace RegistroFinestre
