#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

// The two text files handed to the accounting program: the journal ("prima nota", one record
// of 48 fields per journal line) and the customers and suppliers (one record of 143 fields).
// Fields are joined by "|", texts left-justified and cut to their width, amounts rounded to the
// company's amount decimals and right-aligned in 18.

// One journal line.
struct RecordPrimaNota
{
    int registrazione = 0;
    QDate dataRegistrazione;
    QString causale;
    QString segno; // "D" debit, "A" credit
    QString conto;
    QString tipoControparte = QStringLiteral("0"); // "1" customer, "2" supplier, "0" none
    QString codiceControparte;                     // translated; empty when none
    QString campo8 = QStringLiteral("0");
    QString campo9 = QStringLiteral(" 0");
    double importo = 0;
    QString descrizione;
    QString numeroDocumento;
    QString serieDocumento;
    QDate dataDocumento; // invalid: blanks
    QString tipoDocumento = QStringLiteral("0");
    double imponibile = 0;
    int codiceIva = 0;
    double totaleDocumento = 0;
    QString tipoControparteIva = QStringLiteral("0");
    QString codiceControparteIva = QStringLiteral("0");
    QString campo37 = QStringLiteral("   ");
    QString flagIva = QStringLiteral("0");
    int rigo = 1;
    QString codicePagamento;
};

// One customer or supplier.
struct RecordCliFor
{
    QString codice; // translated, already right-aligned in 6
    bool fornitore = false;
    QString ragioneSociale, nome, cognome, partitaIva, codiceFiscale, indirizzo, cap, localita, provincia, telefono,
        fax;
    QString contoClienti;
    // The invoicing data, blank unless the export asks for them.
    QString codiceIva, codiceAgente, codicePagamento, codiceBanca, codiceAgenzia, numeroListino;
    QString codiceNazione, cellulare;
};

namespace TrasferimentiContabilita {

// An amount as the accounting program reads it: rounded to the company's amount decimals, a
// point before the decimals and none of their trailing zeros (100, 12.5, -3.2), right-aligned
// in `larghezza`.
QString Importo(double valore, int larghezza = 18);
// Trimmed; cut to its first `larghezza` characters or blanks put in front up to it.
QString AllineaDestra(const QString &valore, int larghezza);

// The record's line, without the line end (353 characters plus the series for the journal,
// 1,171 for a customer). A "|", CR or LF inside a value is written as a blank, so every record
// keeps its fields.
QString ScriviRecordPrimaNota(const RecordPrimaNota &r);
QString ScriviRecordCliFor(const RecordCliFor &r);

// The lines in Windows-1252, each ended by CR LF; a character outside it becomes "?".
QByteArray ContenutoFile(const QStringList &righe);

} // namespace TrasferimentiContabilita
