#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files the program calls ANSI: Windows-1252 bytes, lines ended by CR LF.
namespace TestoAnsi {

QString decodifica(const QByteArray &byte);
// Characters outside Windows-1252 become "?": ANSI files cannot hold them.
QByteArray codifica(const QString &testo);
// The text one character per byte it will take: a character of two UTF-16 units (beyond the
// code page, so a single "?" once written) becomes that "?", so widths counted in characters
// are widths in bytes.
QString unCarattereAByte(const QString &testo);

// The lines of an ANSI text (CR LF, LF or CR line ends); a final line end adds no empty line.
QStringList righe(const QByteArray &byte);
// The same lines of a text already decoded.
QStringList dividiRighe(const QString &testo);
// Lines joined with CR LF, each ended by CR LF.
QByteArray unisciRighe(const QStringList &righe);

} // namespace TestoAnsi
