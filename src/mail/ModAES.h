#pragma once

#include <QByteArray>
#include <QString>

// A text encrypted with a password into Base64 and back: PBKDF2 (HMAC-SHA1, 1,000 rounds) over
// a salt, AES-256 in counter mode, optionally an HMAC-SHA1 of the data. Without a salt of the
// caller's the built-in one is used and the counter starts at 1 for every call: the same text
// and password always give the same output, so this scrambles texts and protects no secret.
namespace ModAES {

// Empty text and the error text when the transformation fails.
QString CifraTestoAES(const QString &testo, const QString &password, QString *errore = nullptr);
QString DecifraTestoAES(const QString &base64, const QString &password, QString *errore = nullptr);

// The data transformed in place (encryption and decryption are the same step). With an
// authentication array, its first byte <= 0 hashes the data before the transformation, > 0
// after it; the array receives the HMAC cut or padded to its length.
[[nodiscard]] bool TrasformaAESCtr(QByteArray &dati,
                                   const QByteArray &password,
                                   const QString &sale,
                                   int lunghezzaChiave,
                                   QString &errore,
                                   QByteArray *autenticazione = nullptr);

// Base64 as the system writes it: lines of 64 characters, each ended by CR LF.
QString ByteInBase64(const QByteArray &dati);
// Blanks and line ends ignored; anything else that is not Base64 gives nothing.
QByteArray Base64InByte(const QString &testo);

} // namespace ModAES
