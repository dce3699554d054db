#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class DatabaseAzienda;
class DocumentoVendita;

// The electronic pre-agreed order of a customer order: what its extra-data window gathers, the
// file's name and progressive, and the order writer. The writer belongs to the EDI exports,
// which install it; until they do, no order file can be made.

namespace ChiaviOrdineElettronico {
inline const QString Progressivo = QStringLiteral("Export documento vendita OE - Progressivo file");
inline const QString InitDir = QStringLiteral("Export documento vendita OE - InitDir");
// Our own: the folder (or file) of the UBL schema each order file is checked with.
inline const QString CartellaSchemi = QStringLiteral("Ordine elettronico: schema XSD");
} // namespace ChiaviOrdineElettronico

// What the window hands to the writer besides the document, as typed.
struct DatiOrdinePreconcordato
{
    QString salesOrderID;
    QString noteTestata;
    QString customerReference;
    int indOrderReference = 0; // 0 none, 1 linked, 2 revoked, 3 replaced
    QString idOrderReference;
    QString issueDateOrderReference;
    QString endpointIDOrderReference;
    QString originatorDocumentReference;
    QString contract;
    QString codiceOriginatorCustomerParty; // customer codes
    QString codiceAccountingCustomerParty;
};

// Writes the order file; each blocking problem is a line of the order error log and counts in
// errori. True when the file was made without blocking problems.
using ScrittoreOrdinePreconcordato = std::function<bool(
    DatabaseAzienda &db, DocumentoVendita &doc, const DatiOrdinePreconcordato &dati, const QString &nomeFile, int &errori)>;
void ImpostaScrittoreOrdinePreconcordato(ScrittoreOrdinePreconcordato scrittore);
bool ScrittoreOrdinePreconcordatoDisponibile();
// False, with nothing written, when no writer is installed.
bool MakeOrdinePreconcordato(DatabaseAzienda &db,
                             DocumentoVendita &doc,
                             const DatiOrdinePreconcordato &dati,
                             const QString &nomeFile,
                             int &errori);

// The progressive as the order file carries it: five digits; a text that is no number counts as 1.
QString FormatProgressivoInvioOrdine(const QString &valore);
// The order file's name: the company's country code, its tax code, "_", the progressive, ".xml".
QString NomeFileOrdineElettronico(DatabaseAzienda &db, const QString &progressivo);
// The progressive a document without one takes: the setting + 1 (the invoices' are not looked at).
qint64 ProssimoProgressivoOrdine(DatabaseAzienda &db);

// The order error log in the program folder's Temp, rewritten with its title at each export;
// each order appends its heading and its numbered problems.
QString FileLogOrdiniXML();
void ApriLogErroriOrdiniXML();
void ScriviLogErroriOrdiniXML(const QStringList &righe);

// The schema to check an order file with: the setting's file, or in its folder (the program
// folder by default) "UBL-OrderResponse-2.1.xsd", also under "maindoc"; empty when none.
QString FileSchemaOrdineXml(DatabaseAzienda &db);

struct EsitoOrdineElettronico
{
    bool scritto = false;
    QString nomeFile;
    qint64 progressivo = 0;
};
// The order file from end to end: a document without a progressive takes the setting's + 1
// under a lock, in one transaction with the file, and the setting keeps it only when the file
// was written, so two workstations never share one. `scelto` is the name the user chose; when
// it is the name `proposto` (read without the lock), the file takes the name of the progressive
// actually taken, in the chosen folder. The document's progressive is set on success.
EsitoOrdineElettronico GeneraOrdineElettronico(DatabaseAzienda &db,
                                               DocumentoVendita &doc,
                                               const DatiOrdinePreconcordato &dati,
                                               const QString &scelto,
                                               const QString &proposto,
                                               int &errori);
