#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files the program writes for people to read (logs): UTF-8, lines ended by CR LF.
namespace TestoUtf8 {

// Lines joined with CR LF, each ended by CR LF.
QByteArray unisciRighe(const QStringList &righe);
// A file's text: UTF-8, or ANSI when the bytes are no UTF-8 (a file left by an older version).
QString decodifica(const QByteArray &byte);
// Its lines (CR LF, LF or CR line ends); a final line end adds no empty line.
QStringList righe(const QByteArray &byte);

} // namespace TestoUtf8
