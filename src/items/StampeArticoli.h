#pragma once

#include "printing/ParametriReport.h"
#include "printing/StampaArchivio.h"

#include <QList>
#include <QString>

class DatabaseAzienda;
class QObject;

// The item prints: the statement of each kind from the selections (every value bound), and
// the print itself through a stored layout.
namespace StampeArticoli {

enum class Tipo { DatiContabili, Sintetica, Analitica };

struct Selezione
{
    QString daCodice;
    QString aCodice;
    QString gruppo;
    QString sottogruppo;
    QString fornitore;
    bool perDescrizione = false;
};

using Istruzione = IstruzioneReport;

QString titolo(Tipo tipo);
QString layout(Tipo tipo);
Istruzione sqlArticoli(Tipo tipo, const Selezione &s);
// The stock progressives and the additional codes of a range of items.
Istruzione sqlContabile(const QString &daCodice, const QString &aCodice);
Istruzione sqlCodiciAggiuntivi(const QString &daCodice, const QString &aCodice);

// Prints a kind through its layout: `testi` are the selections' texts ("@dacodice" and the like),
// to which the installation's line and the company's number formats are added.
bool stampa(DatabaseAzienda &db, Tipo tipo, const Selezione &s, StampaArchivio::Testi testi, QObject *finestra);

// The display masks of the amount and quantity fields of a kind's layout, from the company's
// decimals.
StampaArchivio::Testi formati(Tipo tipo);
// Those of the stock-progressives layout.
StampaArchivio::Testi formatiContabile();

} // namespace StampeArticoli
