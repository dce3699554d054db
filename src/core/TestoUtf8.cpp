/*
 * Joins and splits lines of UTF-8 text, relying on TestoAnsi for the splitting.
 */
#include "core/TestoUtf8.h"

#include "core/TestoAnsi.h"

#include <QStringDecoder>

namespace TestoUtf8 {

QByteArray unisciRighe(const QStringList &righe)
{
    QByteArray out;
    for (const QString &r : righe)
        out += r.toUtf8() + "\r\n";
    return out;
}

QString decodifica(const QByteArray &byte)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString testo = utf8(byte);
    // One bad sequence sends the whole text to the ANSI decoder: a lone 0xE8 reads as è.
    return utf8.hasError() ? TestoAnsi::decodifica(byte) : testo;
}

QStringList righe(const QByteArray &byte)
{
    return TestoAnsi::dividiRighe(decodifica(byte));
}

} // namespace TestoUtf8
