#pragma once

#include "core/Avvisi.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

class DatabaseAzienda;

// Suppliers' price catalogues loaded into items, one price list and the items' additional codes.
// One reader per format gives the record of a line; one writer seeks, creates or overwrites the
// item and the price and counts. A trial run only reads and counts; a real run is one
// transaction, committed at the end of the file: a refused line, a file that cannot be read on or
// a cancel leaves the database as it was.
enum class FormatoCatalogo {
    Metel21,      // METEL 021: header line, brand + product code, base and public price, EAN
    Metel20,      // METEL 020: the same positions
    Metel2,       // METEL 2: no header, one price, multiplier
    MetelVecchio, // the older METEL layout: header, company-length code, price with decimal comma
    Rema,         // REMA: header, supplier's article code, price with 5 implied decimals
    Lostrana,     // bookshop archive: delimited, 17 fields or more
};

// The number readers of the catalogues, never the system's locale: blanks around the number are
// ignored; a text that is no number reads as its leading number, or 0.
namespace NumeriCatalogo {
// Digits (a point may part the decimals), then divided by 10^decimaliImpliciti.
double ConDecimaliImpliciti(QStringView campo, int decimaliImpliciti);
// The decimal comma: "12,50" is 12.5, points group the thousands ("1.234,50").
double ConVirgola(QStringView campo);
// The decimal point: "12.50" is 12.5, "12,50" is 12 (the comma ends the number).
double ConPunto(QStringView campo);
} // namespace NumeriCatalogo

struct OpzioniCatalogo
{
    FormatoCatalogo formato = FormatoCatalogo::Metel21;
    QString file;
    QString listino;            // destination list, two digits
    QString descrizioneListino; // as the window shows it
    bool prova = true;
    bool sovrascriviArticoli = false;
    bool sovrascriviPrezzi = false;
    QString prefisso; // REMA: the suffix field's text, put in front all the same
    bool eliminaSpazi = false;
    QString fornitore;      // empty: no supplier columns
    QString ragioneSociale; // as the window shows it
    QString codiceIva;
    QString descrizioneIva; // as the window shows it (bookshop archive)
    QString unitaMisura;
    QString scaglione;
    bool suInventario = true;
    bool suSchede = true;
    double sconto1 = 0, sconto2 = 0;
    bool nettoSconti = false;
    QString contropartitaCosto, contropartitaRicavo;
    QString famiglia, codiceStatistico; // filters, blank: none
    int lunghezzaCodice = 13;           // the company's item code
    int decimaliPrezzo = 2;             // of prices in the account currency
    int separatore = 124;               // bookshop archive: ASCII code of the field separator
    qint32 hWnd = 0;
    // (bytes read, bytes in all, line number, line text) about every 100 ms; false cancels.
    std::function<bool(qint64, qint64, int, const QString &)> avanzamento;
};

// What a line holds for the writer, once read by its format.
struct RecordCatalogo
{
    bool daImportare = true; // false: filtered out or (bookshop) fewer than 17 fields
    QString codice;
    QString descrizione, descrizione2;
    double costo = 0;  // "Costo Standard" (and the last purchase amount of METEL 021/020)
    double prezzo = 0; // "prezzo"
    double sconto1 = 0, sconto2 = 0;
    QString classificazione1, classificazione2;
    QString note;
    QString ean;             // METEL 021/020: type 5
    QString codiceFornitore; // REMA: type 2
    QString rifiuto;         // why the line cannot be imported as read; empty when it can
};

// The record of line `numero` (from 1) of a file; nullopt for the header line a format skips.
std::optional<RecordCatalogo> LeggiRecordCatalogo(const QString &riga, int numero, const OpzioniCatalogo &o);

struct EsitoCatalogo
{
    bool riuscito = false;
    bool annullato = false;
    int nuoviArticoli = 0, nuoviPrezzi = 0, prezziAggiornati = 0;
    int senzaCodice = 0; // lines skipped for an empty item code
    int rigaErrore = 0;  // the line a real run stopped at, 0 when none
    QString errore;      // the whole message, the line's number and text included

    // The count message of the trial or real run, and its icon: a warning when nothing can be
    // done or lines were skipped.
    QString conteggio(bool prova) const;
    Avvisi::Icona iconaConteggio() const;
};

// The METEL header's version (three characters at position 126, read as a number); nullopt when
// the file cannot be read.
std::optional<int> VersioneMetel(const QString &file);

// The layout text of METEL 021, 020 and 2 (lines without line ends); empty for the others.
QStringList TracciatoCatalogo(FormatoCatalogo formato);
// Its file under the program's Temp folder.
QString FileTracciatoCatalogo(FormatoCatalogo formato);

// The run. Refuses before reading when the destination list is not in [Anagrafica Listini].
[[nodiscard]] EsitoCatalogo ImportaCatalogo(DatabaseAzienda &db, const OpzioniCatalogo &o);
