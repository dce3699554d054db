#pragma once

#include <QString>

class DatabaseAzienda;

// Additional codes of items ([Codici Aggiuntivi]): barcodes and free codes (generic, every
// type but 2 and 3) and the own codes of one supplier (type 2) or customer (type 3). The type
// is passed as text and compared exactly with "2" and "3".
bool EsisteCodiceAggiuntivo(DatabaseAzienda &db, const QString &codice, const QString &tipo, const QString &cliFor);
bool EsisteCodiceAggiuntivoCliFor(DatabaseAzienda &db,
                                  const QString &codice,
                                  const QString &tipo,
                                  const QString &cliFor);

// The item a code stands for; a code found nowhere is taken as an item code itself (cut to
// the company's item-code length, upper-cased, trimmed). A database error beeps and gives the
// item found so far (the empty text).
QString GetArticoloDaCodiceAggiuntivo(DatabaseAzienda &db,
                                      const QString &codice,
                                      const QString &tipo,
                                      const QString &cliFor);
QString GetArticoloDaCodiceAggiuntivoCliFor(DatabaseAzienda &db,
                                            const QString &codice,
                                            const QString &tipo,
                                            const QString &cliFor);
// The kind of the private codes of a counterpart type ("F" supplier: "2", "C" customer: "3"; none
// for any other), as the conversions below take it.
QString TipoCodicePrivato(const QString &controparte);
// As above, also giving the price-or-weight indicator (0 none, 1 price, 2 weight), the price
// or weight carried by an in-store barcode and the quantity the code stands for.
QString ConvertiCodiceAggiuntivoInArticolo(DatabaseAzienda &db,
                                           const QString &codice,
                                           int &indicatore,
                                           double &valore,
                                           double &quantita,
                                           const QString &tipo,
                                           const QString &cliFor);
QString ConvertiCodiceAggiuntivoCliForInArticolo(DatabaseAzienda &db,
                                                 const QString &codice,
                                                 int &indicatore,
                                                 double &valore,
                                                 double &quantita,
                                                 const QString &tipo,
                                                 const QString &cliFor);

// The row number of a new additional code of the item: 0 for the first, else the highest
// below 10000 plus one.
int GetNuovoNumeroRigoCodiceAggiuntivo(DatabaseAzienda &db, const QString &articolo);
