#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class DatabaseAzienda;

// The invoices of one Conad customer as a Filconad file: a group record "01" for each delivery
// note an invoice names in its descriptive rows, an item record "02" for each product row;
// what cannot be told right goes to the error file and never stops the run.
namespace EsportazioneFilconad {

struct Selezione
{
    QDate daData, aData;              // invalid: not given
    qint64 daNumero = 0, aNumero = 0; // 0: not given
    QString serie;
    QString cliente;
};

struct Esito
{
    int righe = 0;       // "02" records
    int fatture = 0;     // invoices read
    int problemi = 0;    // lines of the error file
    bool errore = false; // a read or a file failed: the former files stay
};

// "Temp/ErroriExportFilconad.txt" under the program folder.
QString FileErrori();

// A DDT reference of an invoice's descriptive text ("Da D.d.T. n. 45/B del 10/01/20"), or
// nothing when the text is no such reference.
struct RiferimentoDdt
{
    QString numero, serie, data;
};
bool LeggiRiferimentoDdt(const QString &descrizione, RiferimentoDdt &rif);

// The run: both files under temporary names, renamed when complete (the error file first).
Esito ExportFattureFilConad(DatabaseAzienda &db, const QString &file, const Selezione &s);

} // namespace EsportazioneFilconad
