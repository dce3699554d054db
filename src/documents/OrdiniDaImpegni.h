#pragma once

#include "documents/GenerazioneDocumenti.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class DatabaseAzienda;
class DocumentoVendita;

// Supplier orders made from customer commitments through the work table [Generazione
// documenti]: each workstation fills and reads only its own rows ("ClientName"). The rows of an
// item without a primary supplier (no "CodCliFor") go to the standard supplier's order in every
// query alike. Typed texts are bound values.

// The selection of the commitment rows and the data of the orders, as typed.
struct SelezioneOrdiniDaImpegni
{
    QString daCliente, aCliente;
    QString daNumero, aNumero;
    QDate daData, aData; // invalid: no bound
    QString serie;       // commitments of this series only; empty: every series
    QString causale;     // commitments of this reason only; empty: every reason
    qint64 numero = 0;   // first order
    QString serieOrdini;
    QDate dataOrdini;
    QString causaleOrdini;
    QDate dataEvasione;
    QString fornitoreStandard;
    qint64 finestra = 0; // the handle of the window that fills the rows
};

// One order to make: the supplier ("" for the items without a primary supplier) and the data
// every row of the run carries.
struct TestataOrdineDaGenerare
{
    QString fornitore;
    qint64 numero = 0;
    QString serie;
    QDate data;
    QString causale;
    QDate dataEvasione;
    QString fornitoreStandard;
};

// The workstation's rows replaced by the confirmed commitment rows not yet ordered of the
// selection, each with its item's primary supplier, in one transaction.
[[nodiscard]] bool PreparaGenerazioneDocumenti(DatabaseAzienda &db,
                                               const SelezioneOrdiniDaImpegni &s,
                                               const QString &postazione);
// The orders the workstation's rows make (one per supplier, the items without one counted as
// one); nullopt on a database error.
std::optional<int> GetNumeroDocGenerabili(DatabaseAzienda &db, const QString &postazione);
// One header per order, by supplier.
std::optional<QList<TestataOrdineDaGenerare>> TestateOrdiniDaGenerare(DatabaseAzienda &db, const QString &postazione);

enum class EsitoCaricamentoOrdine {
    Caricato,
    NessunaRiga,   // the workstation has no rows for the supplier
    RigaRifiutata, // a row failed the document's row checks
    Errore,        // a database error
};

// Builds the supplier's order: the supplier (or the standard one), one reference row per source
// commitment, one row per item, descriptions, unit and fulfilment date with the quantities
// summed and priced for the supplier. The commitment rows it takes go to `righe`.
EsitoCaricamentoOrdine CaricaDaGenerazioneDocumenti(DatabaseAzienda &db,
                                                    DocumentoVendita &ordine,
                                                    const QString &fornitore,
                                                    const QString &fornitoreStandard,
                                                    const QString &postazione,
                                                    QList<RigaSorgente> &righe);
