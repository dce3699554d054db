#pragma once

#include "printing/ParametriReport.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

class DatabaseAzienda;
class QObject;

// What the order books by counterpart and by date and the order portfolio list. Empty texts
// and invalid dates set no bound.
struct SelezioneOrdiniCliFor
{
    QString tipoDocumento = QStringLiteral("O"); // "O" supplier orders, "I" customer commitments
    QString statoEvasione = QStringLiteral("I"); // "E" fulfilled, "I" open, empty all
    QDate daDataOrdine, aDataOrdine, daDataEvasione, aDataEvasione;
    QString daCliFor, aCliFor, daRagSoc, aRagSoc;
    QString numeroDocControparte; // the number the counterpart gave the order, as typed
};

// The prints of supplier orders and customer commitments through their shipped layouts.
namespace StampeOrdiniImpegni {

inline const QString PerCliFor = QStringLiteral("OrdiniCliFor");
inline const QString PerData = QStringLiteral("OrdiniData");
inline const QString Portafoglio = QStringLiteral("PortafoglioOrdini");

// "@tipodistampa" of a fulfilment state.
QString tipoDiStampa(const QString &statoEvasione);
// The order and fulfilment dates ("h" the headers, "m" the rows) and the fulfilment state the order prints select
// by, added to a WHERE clause's `condizioni` with their bound `valori`.
void condizioniDateEvasione(const QDate &daDataOrdine,
                            const QDate &aDataOrdine,
                            const QDate &daDataEvasione,
                            const QDate &aDataEvasione,
                            const QString &statoEvasione,
                            QStringList &condizioni,
                            QVariantList &valori);

IstruzioneReport sqlPerCliFor(const SelezioneOrdiniCliFor &s);
IstruzioneReport sqlPerData(const SelezioneOrdiniCliFor &s);
IstruzioneReport sqlPortafoglio(const SelezioneOrdiniCliFor &s);
QString titolo(const QString &richiesta, const QString &tipoDocumento);

// The print `richiesta` names (PerCliFor, PerData, Portafoglio): asks the destination and
// prints. Another name prints nothing. False when nothing was printed.
bool stampa(DatabaseAzienda &db, const QString &richiesta, const SelezioneOrdiniCliFor &s, QObject *finestra);

} // namespace StampeOrdiniImpegni
