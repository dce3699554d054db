#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Encodings of the mail sender: Base64 lines, quoted-printable bodies, encoded header words,
// UU lines and the message's date, boundary and id texts.
namespace CodificaMail {

// Base64 in lines of 76 characters, each ended by CR LF (the last one shorter).
QByteArray base64InRighe(const QByteArray &dati);
// Quoted-printable (RFC 2045): soft breaks keep every line within 76 characters; CR LF of the
// text stay hard breaks.
QByteArray quotedPrintable(const QByteArray &testo);
// A header text: plain ASCII stays as it is; anything else becomes RFC 2047 encoded words in
// UTF-8, each word at most 75 characters and never splitting a character, joined by CR LF TAB.
QByteArray parolaIntestazione(const QString &testo);
// A display name: encoded words when not ASCII, else between double quotes (quotes and
// backslashes escaped).
QByteArray nomeVisualizzato(const QString &nome);
// One UU line of up to 45 bytes, without the line end.
QByteArray rigaUU(const QByteArray &pezzo);
// The Base64 text decoded; any character outside the alphabet gives an empty result.
QByteArray decodificaBase64(const QByteArray &testo);

// "Sun, 3 Mar 2024 09:05:07 +0100": English names, local time and its offset.
QByteArray dataMessaggio(const QDateTime &quando);
QByteArray separatore(const QDateTime &quando);
QByteArray idMessaggio(const QDateTime &quandoUtc, const QString &dominio);

// Text lines cut at 998 characters (at the last blank when there is one) and every line end
// made CR LF: SMTP takes no bare CR or LF.
QString preparaCorpo(const QString &testo);

} // namespace CodificaMail
