#pragma once

#include "rules/SerieDocumenti.h"

#include <QString>

class DatabaseAzienda;

// Row states of order-type rows ("Stato rigo ordine") and their list positions: 0 "D" Da
// confermare, 1 " " Confermato (also empty or Null), 2 "S" Sospeso, 3 "E" Elaborato.
QString GetIndiceStatoRigo(const QString &stato);
QString GetStatoRigoDaIndice(int indice);

// Rows of the document whose state is confirmed (" ", empty or Null).
qint64 ContaRigheDocumentoConfermate(DatabaseAzienda &db, qint64 numero, const QString &serie, const QString &tipo);
// The sum of the row quantities as a whole number (half to even).
qint64 GetTotaleQuantitaDocumento(DatabaseAzienda &db, qint64 numero, const QString &serie, const QString &tipo);

// The fulfilment reasons of an order or commitment reason ([Causali evasione]); a missing
// reason warns and gives empty.
QString GetCausaleEvasione(DatabaseAzienda &db, const QString &causale);
// Mode words "CARICO ORDINE", "SCARICO IMPEGNO", "DDT IMPEGNO", "FATTURA IMPEGNO".
QString GetCausaleCaricoEvasione(DatabaseAzienda &db, const QString &modo, const QString &causale);

// Transport documents left half-invoiced (state 3) go back to "Da fatturare".
[[nodiscard]] bool AzzeraFlagEmessaFatturaDDT(DatabaseAzienda &db);
// Copies each header's three discounts onto its rows, one transaction per header.
[[nodiscard]] bool AllineaScontiTestataMovimenti(DatabaseAzienda &db, const QString &tabella);
