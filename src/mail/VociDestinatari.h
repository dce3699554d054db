#pragma once

#include <QString>
#include <QStringList>

// The composer's recipient entries: the party's name in exactly 30 characters, a blank, then
// the address; entries typed or read from a file have a blank name.
namespace VociDestinatari {

constexpr int LarghezzaNome = 30;

QString voce(const QString &nome, const QString &indirizzo);
QString indirizzo(const QString &voce);
// One entry per line of a text file (UTF-8, or Windows-1252 when it is not UTF-8); empty
// lines give entries without address. Nothing when the file cannot be read.
QStringList daFile(const QString &percorso);

} // namespace VociDestinatari
