#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class DatabaseAzienda;
class DocumentoVendita;
struct Documento;
struct TotaliDocumento;

// While a MemoriaLetture is open on the database (a print run's): what the standard and the
// parametric print of these documents read from the registries (the company, the counterparts
// with their destinations, nations and banks, the rows' items and lots, VAT codes, payment terms,
// currencies, deposits, carriers, clerks, the print settings) read in a few set statements and
// kept, so that drawing each document asks the database nothing more of them (the rows'
// additional codes, which a layout may name, are read for all the rows when the first is
// asked). Nothing of this is written by a run.
// `totali` are the documents' totals where the print has them (their VAT summaries' codes).
void PrecaricaLettureStampa(DatabaseAzienda &db,
                            const QList<const Documento *> &documenti,
                            const QList<const TotaliDocumento *> &totali = {});

// The documents of the type a print run prints, by number and series, each loaded with the
// company's parameters as the run prints it (nullptr for one not found), and what their prints
// read of the registries read for all of them at once (PrecaricaLettureStampa).
std::vector<std::unique_ptr<DocumentoVendita>> CaricaDocumentiDaStampare(
    DatabaseAzienda &db, const QString &docVe, const QList<std::pair<qint64, QString>> &numeri);
