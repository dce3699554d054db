#pragma once

#include "printing/ParametriReport.h"

#include <QList>
#include <QStringList>
#include <QString>

#include <utility>

class DatabaseAzienda;
class QObject;

// The prints of the archive windows: a program layout filled by one statement.
namespace StampaArchivio {

// Names and texts, in order.
using Testi = QList<std::pair<QString, QString>>;

// Asks the destination and delivers the layout `layout` of the program folder under `titolo`;
// `parametri` are its text parameters, `formati` the display masks of its fields, `nascosti` the
// controls left out of this run. False when cancelled or failed (the user has been told).
bool stampa(DatabaseAzienda &db,
            const QString &titolo,
            const QString &layout,
            const IstruzioneReport &istruzione,
            const Testi &parametri,
            QObject *finestra,
            const Testi &formati = {},
            const QStringList &nascosti = {});

// The range parameters of a print that has no range: all four empty.
Testi senzaIntervallo();

// The prints' "Elaborato presso: " line: the installation's firm and VAT number joined by
// `separatore`; `corto` cuts them to the 40 and 11 characters the older layouts have room for.
QString elaboratoPresso(const QString &separatore = QStringLiteral(" P.IVA: "), bool corto = false);

} // namespace StampaArchivio
