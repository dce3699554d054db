#pragma once

#include <QList>

class DatabaseAzienda;
struct Documento;
struct TotaliDocumento;

// While a MemoriaLetture is open on the database (a print run's): what the standard and the
// parametric print of these documents read from the registries (the company, the counterparts
// with their destinations, nations and banks, the rows' items, VAT codes, payment terms,
// currencies, deposits, carriers, clerks, the print settings) read in a few set statements and
// kept, so that drawing each document asks the database nothing more of them (the rows' lots and
// additional codes, which a layout may name, are still read row by row). Nothing of this is
// written by a run.
// `totali` are the documents' totals where the print has them (their VAT summaries' codes).
void PrecaricaLettureStampa(DatabaseAzienda &db,
                            const QList<const Documento *> &documenti,
                            const QList<const TotaliDocumento *> &totali = {});
