#include "core/FusoOrario.h"

#include <QByteArray>
#include <QtGlobal>

void FissaFusoOrario()
{
    // An empty TZ means UTC to the C library: only an unset one is filled in.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
}
