#pragma once

#include <QString>
#include <QStringList>

// A free text as description rows of the document: line breaks become blanks; a text longer
// than the width is cut into pieces of the width, each broken after its last blank (not the
// first character) and padded with blanks, the rest starting the next piece; a piece without a
// blank is cut hard. The rows are exactly 30 characters whatever the company's description width.
QString AvvolgiTestoRighe(const QString &testo, int larghezza = 30);
QStringList RigheDescrizioneDaTesto(const QString &testo, int larghezza = 30);
