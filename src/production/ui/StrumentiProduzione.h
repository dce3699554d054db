#pragma once

#include <QString>
#include <Qt>

class DatabaseAzienda;
class QAction;
class QWidget;

// The session's company database.
DatabaseAzienda &dbAzienda();
// A tool whose work comes with a later release: off, saying so in its hint.
void StrumentoNonDisponibile(QAction *strumento);
// The warning of a row refused in a grid window: beep, the message titled with the caption,
// the focus to the field.
void AvvisoRiga(const QString &testo, const QString &titolo, QWidget *campo);

// The alignments of the grids' columns.
constexpr Qt::Alignment sinistra = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment destra = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment centrato = Qt::AlignHCenter | Qt::AlignVCenter;
