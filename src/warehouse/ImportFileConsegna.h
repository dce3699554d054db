#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DatabaseAzienda;

// Suppliers' delivery files read into a warehouse movement: Edif ("|"-separated lines) and
// Sonepar (";"-separated lines after a header row). Files are windows-1252 text with any line
// end. The whole file is read and checked before anything is written; the missing items (and
// the Edif list prices) are then written in one transaction, and the records come back for the
// movement window to type in as rows.
enum class FormatoConsegna { Edif, Sonepar };

struct RecordConsegna
{
    int riga = 0;   // line of the file, from 1
    QString testo;  // the line as read
    QString codice; // the item code, upper-cased; "-M" when the record has none
    QString descrizione;
    QString descrizione2;
    QString unita; // up to 2 characters; empty when the record has none
    double quantita = 0;
    double prezzoListino = 0; // Edif only
    double importo = 0;
    double prezzoUnitario = 0; // amount / quantity at the price decimals; 0 without quantity
    QString numeroDocumento;   // its last 6 characters
    QDate data;                // invalid when the field is no date
};

struct LetturaConsegna
{
    QList<RecordConsegna> record;
    int rigaErrore = 0; // the first line that cannot be taken, 0 when none
    QString errore;
    bool annullata = false; // stopped by the user: no record
};

// What a line's numbers may hold: a quantity of the movement's quantity field (nine whole
// digits), an amount of the currency columns.
inline constexpr double MassimaQuantitaConsegna = 999999999.999;
inline constexpr double MassimoImportoConsegna = 900000000000000.0;

// The whole file is checked before any record is given: a line with too few fields, an item
// code longer than the company's (`lunghezzaCodice`, 0 for no limit), a date field that is no
// date, or a number that is none or does not fit its column refuses the file, naming the line.
// `avanzamento` (lines read, lines in all) is called every thousand lines; false stops the read.
LetturaConsegna LeggiFileConsegna(FormatoConsegna formato,
                                  const QByteArray &contenuto,
                                  int lunghezzaDescrizione,
                                  int decimaliPrezzo,
                                  int lunghezzaCodice = 0,
                                  const std::function<bool(int, int)> &avanzamento = {});

struct OpzioniImportConsegna
{
    FormatoConsegna formato = FormatoConsegna::Edif;
    QString fornitore;
    QString listino; // Edif: the list that receives the list prices; empty for none
    QString unita;   // for records without a unit
    QString codiceIva;
    QString contropartitaCosto;
    QString contropartitaRicavo;
    bool suInventario = false;
    bool suSchede = false;
    QDate dataRegistrazione;
    int lunghezzaDescrizione = 30;
    int decimaliPrezzo = 2;
    int lunghezzaCodice = 0; // the company's item-code length; 0 for no limit
    qint32 hWnd = 0;
    QString titolo; // of the messages
    // (steps done, steps in all) now and then; false cancels the import, nothing written.
    std::function<bool(int, int)> avanzamento;
};

struct EsitoImportConsegna
{
    bool riuscito = false;
    bool annullato = false;       // cancelled by the user: nothing written, no message
    QList<RecordConsegna> record; // units completed with the default one
    QStringList creati;           // item codes created
    QString fileLog;
};

QString FileLogConsegna(FormatoConsegna formato); // in the Temp folder of the program folder
// A broken line or a failed write shows its message (naming the line), writes the log and
// leaves the database as it was.
[[nodiscard]] EsitoImportConsegna ImportaFileConsegna(DatabaseAzienda &db,
                                                      const QString &file,
                                                      const OpzioniImportConsegna &opzioni);

// The defaults for new items from the company table: unit, commission scale, standard VAT
// code and the two counter-accounts.
struct PredefinitiConsegna
{
    QString unita, scaglione, codiceIva, contropartitaCosto, contropartitaRicavo;
};
PredefinitiConsegna LeggiPredefinitiConsegna(DatabaseAzienda &db);
