#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class DatabaseAzienda;

// The last and second-last price of each party and item ([Ultimi prezzi]). The party letter
// is "C" customer or "F" supplier; the key holds its upper-cased first letter.

// Records a price: the stored last price moves to the second-last fields first. With the date
// check on, a valid date earlier than the stored last date leaves the record as it is (true).
// A date text that is no date stores a Null date. False after a database error, with the
// message shown.
[[nodiscard]] bool AggiornaUltimoPrezzo(DatabaseAzienda &db,
                                        const QString &tipo,
                                        const QString &codiceCliFor,
                                        const QString &codiceArticolo,
                                        const QString &data,
                                        double prezzo,
                                        double sconto1,
                                        double sconto2,
                                        bool controllaData,
                                        qint32 token);

// One row's price for AggiornaUltimiPrezzi.
struct PrezzoRiga
{
    QString articolo;
    double prezzo = 0;
    double sconto1 = 0;
    double sconto2 = 0;
};
// The rows' prices recorded in row order with the result of AggiornaUltimoPrezzo on each (an
// item met twice moves its first price to the second-last fields). On a server the records are
// read and written in a few set statements instead of two per row.
[[nodiscard]] bool AggiornaUltimiPrezzi(DatabaseAzienda &db,
                                        const QString &tipo,
                                        const QString &codiceCliFor,
                                        const QList<PrezzoRiga> &righe,
                                        const QString &data,
                                        bool controllaData,
                                        qint32 token);

// The party's "Proposta ultimi prezzi" ([Anagrafica Fornitori] for "F", customers otherwise).
bool IsPropostaUltimiPrezzi(DatabaseAzienda &db, const QString &tipo, const QString &codice);

// The party's last two prices of the item, read once.
struct UltimiPrezziParte
{
    double ultimo = 0;
    double sconto1Ultimo = 0;
    double sconto2Ultimo = 0;
    QString dataUltimo; // "dd/mm/yyyy"; "" when Null
    double penultimo = 0;
    double sconto1Penultimo = 0;
    double sconto2Penultimo = 0;
    QString dataPenultimo;
};
// All zero (and "") when the record is missing, as the readers below give them one by one.
UltimiPrezziParte LeggiUltimiPrezzi(DatabaseAzienda &db,
                                    const QString &tipo,
                                    const QString &codice,
                                    const QString &articolo);

// Readers: 0 (or "") when the record is missing or the field Null.
double GetUltimoPrezzo(DatabaseAzienda &db, const QString &tipo, const QString &codice, const QString &articolo);
double GetPenultimoPrezzo(DatabaseAzienda &db, const QString &tipo, const QString &codice, const QString &articolo);
double GetSconto1UltimoPrezzo(DatabaseAzienda &db, const QString &tipo, const QString &codice, const QString &articolo);
double GetSconto2UltimoPrezzo(DatabaseAzienda &db, const QString &tipo, const QString &codice, const QString &articolo);
double GetSconto1PenultimoPrezzo(DatabaseAzienda &db,
                                 const QString &tipo,
                                 const QString &codice,
                                 const QString &articolo);
double GetSconto2PenultimoPrezzo(DatabaseAzienda &db,
                                 const QString &tipo,
                                 const QString &codice,
                                 const QString &articolo);
// "dd/mm/yyyy"; "" when Null or missing.
QString GetDataUltimoPrezzo(DatabaseAzienda &db, const QString &tipo, const QString &codice, const QString &articolo);
QString GetDataPenultimoPrezzo(DatabaseAzienda &db, const QString &tipo, const QString &codice, const QString &articolo);
