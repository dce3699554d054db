#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DatabaseAzienda;
class DocumentoVendita;

// What the first print of an invoice or credit note leaves behind: the settled parts and the
// instalments owed in [Scadenziario], the agents' commissions, and the printed mark. All in one
// transaction, after the print was delivered: a failure leaves none of them.
struct EsitoRegistrazione
{
    bool riuscita = false;    // committed (or nothing was due)
    bool registrata = false;  // rows were posted by this call
    bool giaStampata = false; // the stored document was already marked: nothing posted
    int scadenze = 0;         // [Scadenziario] rows written
    int righeProvvigione = 0; // commission rows written
    QStringList avvisi;       // messages for the user (or the batch log), in order
};

// True for the four types whose print posts ("FATTURA", "FATTURA ACCOMPAGNATORIA", "FATTURA
// DIFFERITA", "NOTA CREDITO") when the internal invoice type is not an integration type.
bool IsDocumentoDaRegistrare(const QString &docVe, int tipoFattura);

// Posts the saved document `doc` and sets its "Stampata". The stored mark is claimed first
// inside the transaction, so a document already marked (by this or another workstation) posts
// nothing. When rows of the document are already stored (the mark was reset), they are
// regenerated only when none is paid, in a bank list, issued or exported; otherwise they stay
// and the user is told. The messages are returned for the window (or the batch log) to show.
EsitoRegistrazione AggiornaScadenziario(DatabaseAzienda &db, const DocumentoVendita &doc);

// The same for the documents of a run (the print run's), in their order, each with the outcome
// a posting of its own gives; what the postings read of the registries (counterparts, payment
// terms, stamp amounts, currencies) is read once for the run, in a few set statements. On a
// server up to 50 documents share a transaction; when any of them fails, that transaction is
// undone and each of its documents posts alone again.
QList<EsitoRegistrazione> AggiornaScadenziario(DatabaseAzienda &db, const QList<const DocumentoVendita *> &documenti);
