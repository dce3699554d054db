#pragma once

#include "core/Valuta.h"
#include "documents/TotaliDocumento.h"

#include <QString>
#include <QStringList>

class DatabaseAzienda;

// Withholding tax and pension fund of a document. The two windows that ask for them take values
// in and hand values back; the amounts go into the header (two withholdings) or into the
// advances with their rates carried as tags in the reference and annotation texts, which the
// e-invoice writer reads. Tags are written and read with the decimal comma whatever the system's
// locale: a document must read the same on every workstation.

// Reference text: "<RA" percentage in hundredths, "<TR" type, "<CP" payment causal, "<TD" list
// type of a San Marino invoice (only at the start). Annotation text: "<PC" pension percentage
// in hundredths, "<IC" pension taxable. A missing or unreadable tag gives 0 or empty.
double GetPercentualeRitenutaDaRif(const QString &rif);
QString GetTipoRitenutaDaRif(const QString &rif);
QString GetCausalePagamentoDaRif(const QString &rif);
QString GetTipoDistintaRSM(const QString &rif);
double GetPercentualeCassaPrevDaAnn(const QString &annota);
Valuta GetImponibileCassaPrevDaAnn(const QString &annota);

// A percentage as a tag holds it: "00.00" without the comma (20 gives "2000").
QString ValoreTagPercentuale(double percentuale);
// The reference text after the withholding window: the former text is replaced.
QString TestoRiferimentoRitenuta(double percentuale, const QString &tipo, const QString &causale);
// The annotation text with the pension fund: the former text is replaced.
QString TestoAnnotazioniCassaPrev(Valuta imponibile, double percentuale);

// Settings of the withholding windows.
double PercentualeRitenutaStandard(DatabaseAzienda &db);
[[nodiscard]] bool ScriviPercentualeRitenutaStandard(DatabaseAzienda &db, double percentuale);
bool GestioneCassaPrevidenza(DatabaseAzienda &db);

// The taxable proposed for one withholding: net goods and spread expenses of the five VAT slots,
// each taken as an amount, plus the stamp duty.
Valuta ImponibileRitenutaProposto(const TotaliDocumento &totali);

// The entries of the two lists of the windows, in their order; the first is "not defined".
const QStringList &TipologieRitenuta();
// The payment causals: the older window's list (one-letter codes) or the e-invoice one.
QStringList CausaliPagamento(bool fatturaElettronica);
// The code an entry stands for: its first `caratteri` characters, trimmed.
QString CodiceVoce(const QString &voce, int caratteri);
