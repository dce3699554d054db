#include "core/LibreriaDinamica.h"

#include <QtGlobal>

#include <dlfcn.h>

LibreriaDinamica::LibreriaDinamica(const char *nome)
    : m_nome(nome)
    , m_libreria(dlopen(nome, RTLD_NOW | RTLD_LOCAL))
    , m_completa(m_libreria != nullptr)
{
    if (!m_libreria)
        qWarning("%s (%s)", qPrintable(messaggioMancante(nome)), dlerror());
    // The handle is never closed: the functions taken from it stay in use until the program ends.
}

void *LibreriaDinamica::indirizzo(const char *simbolo)
{
    if (!m_libreria)
        return nullptr;
    void *p = dlsym(m_libreria, simbolo);
    if (!p) {
        qWarning("Libreria %s: manca %s", m_nome, simbolo);
        m_completa = false;
    }
    return p;
}

QString LibreriaDinamica::messaggioMancante(const char *nome)
{
    return QStringLiteral("Libreria %1 non disponibile: installare il pacchetto che la contiene.")
        .arg(QString::fromLatin1(nome));
}
