#pragma once

#include "printing/ParametriReport.h"

#include <QString>

class DatabaseAzienda;
class QObject;

// The payment terms print (terms between two codes, each instrument, start and first-instalment
// code beside its description) and the currencies print (every currency in code order).
namespace StampaPagamenti {

inline const QString Titolo = QStringLiteral("STAMPA PAGAMENTI");
inline const QString Layout = QStringLiteral("Stampa pagamenti.xml");
inline const QString TitoloValute = QStringLiteral("STAMPA VALUTE");
inline const QString LayoutValute = QStringLiteral("Stampa valute.xml");

// Codes from and to, either may be empty; the bounds are bound values.
IstruzioneReport istruzione(const QString &daCodice, const QString &aCodice);

struct Selezione
{
    QString daCodice, aCodice, daDescrizione, aDescrizione;
};
// Asks the destination and delivers the print; false when cancelled or failed (the user has
// been told).
bool stampa(DatabaseAzienda &db, const Selezione &s, QObject *finestra);
bool stampaValute(DatabaseAzienda &db, QObject *finestra);

} // namespace StampaPagamenti
