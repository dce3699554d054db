/*
 * Converts bytes to Base64 and back by way of 24-bit groups, three bytes on one side and four
 * 6-bit indexes on the other. The text functions pass through a form of one byte per character,
 * and both directions end in the two Byte functions, which hold the checks.
 */
#include "mail/ModBase64.h"

#include <cstring>

namespace ModBase64 {

namespace {

const char Alfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Index 0 to 63, or -1 outside the alphabet. The zero character is ruled out first because strchr
// would find the terminator and give 64.
int valore(char c)
{
    const char *p = c ? std::strchr(Alfabeto, c) : nullptr;
    return p ? static_cast<int>(p - Alfabeto) : -1;
}

} // namespace

QByteArray TestoInByte(const QString &testo)
{
    QByteArray b;
    b.reserve(testo.size());
    for (QChar c : testo)
        b += c.unicode() <= 255 ? static_cast<char>(c.unicode()) : '?';
    return b;
}

QString ByteInTesto(const QByteArray &dati)
{
    return QString::fromLatin1(dati);
}

QString CodificaBase64Byte(const QByteArray &dati, int quanti)
{
    // A negative count encodes nothing, one beyond the data encodes all of it.
    const qsizetype n = std::clamp<qsizetype>(quanti, 0, dati.size());
    QString r;
    r.reserve((n + 2) / 3 * 4);
    for (qsizetype i = 0; i < n; i += 3) {
        const quint32 b0 = static_cast<uchar>(dati[i]);
        const quint32 b1 = i + 1 < n ? static_cast<uchar>(dati[i + 1]) : 0;
        const quint32 b2 = i + 2 < n ? static_cast<uchar>(dati[i + 2]) : 0;
        // "Ma" (4D 61) gives 4D6100, cut into 19, 22, 4 and 0: "TWE", then "=" because there is no
        // third byte.
        const quint32 gruppo = (b0 << 16) | (b1 << 8) | b2;
        r += QLatin1Char(Alfabeto[gruppo >> 18]);
        r += QLatin1Char(Alfabeto[(gruppo >> 12) & 63]);
        r += i + 1 < n ? QLatin1Char(Alfabeto[(gruppo >> 6) & 63]) : QLatin1Char('=');
        r += i + 2 < n ? QLatin1Char(Alfabeto[gruppo & 63]) : QLatin1Char('=');
    }
    return r;
}

QString CodificaBase64Array(const QByteArray &dati)
{
    return CodificaBase64Byte(dati, static_cast<int>(dati.size()));
}

QString CodificaBase64Testo(const QString &testo)
{
    return CodificaBase64Array(TestoInByte(testo));
}

QByteArray DecodificaBase64Byte(const QString &base64, QString *errore)
{
    // Characters above 255 become "?", which is not in the alphabet, so they are refused below.
    QByteArray in = TestoInByte(base64);
    if (in.size() % 4 != 0) {
        if (errore)
            *errore = QStringLiteral("Length of Base64 encoded input string is not a multiple of 4.");
        return {};
    }
    while (in.endsWith('='))
        in.chop(1);
    QByteArray r;
    r.reserve(in.size() * 3 / 4);
    for (qsizetype i = 0; i < in.size(); i += 4) {
        quint32 gruppo = 0;
        for (int k = 0; k < 4; ++k) {
            // A short last group is filled with "A", value 0, and truncate drops the surplus:
            // "TWE=" leaves 3 characters, 3 * 3 / 4 = 2 bytes.
            const char c = i + k < in.size() ? in[i + k] : 'A';
            const int v = static_cast<uchar>(c) >= 128 ? -1 : valore(c);
            if (v < 0) {
                if (errore)
                    *errore = QStringLiteral("Illegal character in Base64 encoded data.");
                return {};
            }
            gruppo = (gruppo << 6) | static_cast<quint32>(v);
        }
        r += static_cast<char>(gruppo >> 16);
        r += static_cast<char>((gruppo >> 8) & 0xFF);
        r += static_cast<char>(gruppo & 0xFF);
    }
    r.truncate(in.size() * 3 / 4);
    return r;
}

QString DecodificaBase64Testo(const QString &base64, QString *errore)
{
    if (base64.isEmpty())
        return {};
    return ByteInTesto(DecodificaBase64Byte(base64, errore));
}

} // namespace ModBase64
