#pragma once

#include <QDate>
#include <QList>
#include <QString>

class DatabaseAzienda;
class DocumentoVendita;

// Invoices from periodic contracts: the loader that adds one contract to the invoice being built
// (header from the first contract, reference row, the contract's description with its price, the
// contract's rows still to invoice) and the marks the driver writes in the invoice's save
// transaction. The loader writes nothing: it names what the invoice takes.

// A contract the invoice takes: its instalment date (recorded as its last invoicing when valid)
// and its once-only rows (state 0), set to invoiced when the invoice is saved.
struct ContrattoFatturato
{
    QString codice, cliente; // trimmed
    QDate dataRiferimento;
    QList<qint64> righeUnaTantum;
};

enum class EsitoCaricamentoContratto {
    Caricato,
    NonTrovato,    // no such contract of the customer: nothing was added
    RigaRifiutata, // a row failed the document's row checks: the invoice must not be saved
    Errore,        // a database error
};

// "Contr." + contract code + " del " + the contract's date as dd/mm/yy (left out when the text is
// not a date).
QString TestoRiferimentoContratto(const QString &codice, const QString &dataContratto);

// Adds the contract of the customer to the invoice. With `caricaDatiTestata` (the invoice's first
// contract) the customer, the payment terms (the plan's, else the customer's, else the company's
// cash payment) and the invoice notes come first. `dataRiferimento` is the end of the invoicing
// period as the plan writes it (dd/mm/yyyy; may be blank). The contract goes to `contratti` once:
// met again (another instalment of the period) it adds all but its once-only rows. `dataRata` is
// the instalment's own due date (dd/mm/yyyy), which names its period in the description; blank:
// the reference date.
EsitoCaricamentoContratto CaricaDaContratti(DatabaseAzienda &db,
                                            DocumentoVendita &fattura,
                                            bool caricaDatiTestata,
                                            const QString &codice,
                                            const QString &cliente,
                                            const QString &codPagamento,
                                            const QString &dataRiferimento,
                                            const QString &riferimenti,
                                            QList<ContrattoFatturato> &contratti,
                                            const QString &dataRata = {});

// Inside the invoice's save transaction: each contract's last invoicing date moves to its
// instalment date only when it is still before it, and each once-only row goes from 0 to 1 only
// when it is still 0. False when a contract or row was taken meanwhile (`perche` says which) or a
// statement failed: the caller rolls back.
[[nodiscard]] bool MarcaContrattiFatturati(DatabaseAzienda &db,
                                           qint32 token,
                                           const QList<ContrattoFatturato> &contratti,
                                           QString &perche);
