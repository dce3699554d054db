#pragma once

#include <QByteArray>
#include <QString>

// Base64 (RFC 4648, no line breaks) of texts and bytes. A text enters as one byte per
// character (the character's code when it is 255 or less, else "?") and leaves the same way.
namespace ModBase64 {

QString CodificaBase64Testo(const QString &testo);
QString CodificaBase64Array(const QByteArray &dati);
QString CodificaBase64Byte(const QByteArray &dati, int quanti);
// The decoders give an empty result and the error text when the input is not Base64.
QString DecodificaBase64Testo(const QString &base64, QString *errore = nullptr);
QByteArray DecodificaBase64Byte(const QString &base64, QString *errore = nullptr);

QByteArray TestoInByte(const QString &testo);
QString ByteInTesto(const QByteArray &dati);

} // namespace ModBase64
