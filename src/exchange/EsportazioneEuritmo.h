#pragma once

#include "documents/Documento.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <utility>

class DatabaseAzienda;
class DocumentoVendita;
struct TotaliDocumento;

// One invoice or credit note as a GS1 EURITMO INVOIC file: fixed-width records, one a line,
// ANSI text with CR LF line ends. Everything is read from the typed document, its totals and
// the master data; nothing from a window.
namespace EsportazioneEuritmo {

struct Opzioni
{
    QString idMittente1;
    QString idMittente2 = QStringLiteral("ZZ");
    QString idMittente3;
    bool destinatarioUgualeMittente = false;
    bool codArtUguali = false;
};

// The settings kept for the next export, company-wide.
Opzioni LeggiImpostazioni(DatabaseAzienda &db);
[[nodiscard]] bool ScriviImpostazioni(DatabaseAzienda &db, const Opzioni &o);

// References of a credit or debit note added to the document's rows before the file is written.
enum class CausaleReso { Nessuna, Reso, DifferenzaQuantita, DifferenzaPrezzo };
enum class TipoDocumentoRiferito { Nessuno, FatturaFornitore, BollaFornitore, BollaReso, Sollecito, Partita };
struct Riferimenti
{
    CausaleReso causale = CausaleReso::Nessuna;
    TipoDocumentoRiferito tipo = TipoDocumentoRiferito::Nessuno;
    QString numero;
    QDate data;
};
// The markers on every product row and the reference row at the top, through the document's own
// row verbs (so the document window shows them and saves them). False when the document refused
// a row (after its message); the rows changed before it stay.
[[nodiscard]] bool AggiungiRiferimenti(DocumentoVendita &doc, const Riferimenti &r);

// "FATTURA", "FATTURA DIFFERITA", "FATTURA ACCOMPAGNATORIA" and "NOTA CREDITO".
bool TipoSupportato(const QString &docVe);

struct Records
{
    QStringList righe;       // in file order, without line ends
    bool troppeRate = false; // more than ten instalments: the first ten are written
};
Records Componi(
    DatabaseAzienda &db, const QString &docVe, const Documento &d, const TotaliDocumento &totali, const Opzioni &o);

// The records written under a temporary name and renamed into place: false (the former file
// kept) when the file cannot be written. More than ten instalments are told with `titolo`.
[[nodiscard]] bool Scrivi(DatabaseAzienda &db,
                          const QString &docVe,
                          const Documento &d,
                          const TotaliDocumento &totali,
                          const Opzioni &o,
                          const QString &percorso,
                          const QString &titolo);

// Implied decimals, blank for exactly 0, the sign first when asked: 123.45 as an amount
// (12 digits, 3 decimals, sign) gives "+000000000123450".
QString NumeroEdi(double v, int interi, int decimali, bool segno);
// A reference in a descriptive row: the number after `prefisso` and the date after "DEL"; a
// two-digit year takes the century of `dataDocumento`.
std::pair<QString, QDate> EstraiRiferimento(const QString &testo, const QString &prefisso, const QDate &dataDocumento);

} // namespace EsportazioneEuritmo
