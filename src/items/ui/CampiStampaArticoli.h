#pragma once

#include "printing/StampaArchivio.h"

#include <QString>

#include <functional>

class GestoreCampi;
class QDialog;
class QLineEdit;
class QPushButton;

// The item range of the item prints: F4 opens the item lookup, leaving a field converts a
// barcode and shows the item's description (a code that is no item beeps, for the from-code,
// and is kept as a bound). Enter and Esc are the dialog base's.
void CollegaCodiceArticoloStampa(GestoreCampi &campi, QLineEdit *codice, QLineEdit *descrizione, bool beepSeManca);
// False, after telling the user, when the to-code comes before the from-code.
bool IntervalloArticoliValido(QLineEdit *da, QLineEdit *a, const QString &titolo);
// The whole wiring of an item-range print window: both code fields and the two buttons.
void CollegaIntervalloArticoliStampa(QDialog *finestra,
                                     GestoreCampi &campi,
                                     QLineEdit *daCodice,
                                     QLineEdit *daDescrizione,
                                     QLineEdit *aCodice,
                                     QLineEdit *aDescrizione,
                                     QPushButton *stampa,
                                     QPushButton *esci,
                                     const std::function<void()> &azione);
// The report values of an item range, the installation's VAT number after `separatorePartitaIva`.
StampaArchivio::Testi ParametriIntervalloArticoli(const QString &da,
                                                  const QString &a,
                                                  QLineEdit *daDescrizione,
                                                  QLineEdit *aDescrizione,
                                                  const QString &separatorePartitaIva);
