#pragma once

#include <QList>
#include <QString>

class DatabaseAzienda;

// Item code and unit helpers.

// The highest item code made only of digits, plus one; "1" when there is none.
QString GetNuovoCodiceArticolo(DatabaseAzienda &db);
// Adds the additional code to the item unless the code is already taken (EsisteCodiceAggiuntivo).
[[nodiscard]] bool AggiungiCodiceAggiuntivo(
    DatabaseAzienda &db, const QString &codice, const QString &articolo, int tipo, const QString &cliFor);
QString GetPrimoCodiceAggiuntivo(DatabaseAzienda &db, const QString &articolo, int tipo);
QString GetPrimoCodiceAggiuntivoCliFor(DatabaseAzienda &db, const QString &articolo, int tipo, const QString &cliFor);
// The item's code at a supplier ("F": type 2) or customer (any other letter: type 3).
QString GetCodiceArticoloCliFor(DatabaseAzienda &db,
                                const QString &articolo,
                                const QString &lettera,
                                const QString &cliFor);
int TipoCodiceCliFor(const QString &lettera);
// While a print run's MemoriaLetture is open: GetPrimoCodiceAggiuntivoCliFor answers these keys
// from one set read of them all (a few hundred items a statement), made the first time one of
// them is asked; nothing is read when none is.
struct CodiceAggiuntivoCercato
{
    QString articolo;
    int tipo = 0;
    QString cliFor;
};
void PrenotaCodiciAggiuntiviCliFor(DatabaseAzienda &db, const QList<CodiceAggiuntivoCercato> &chiavi);
// A 13-digit in-store barcode whose first seven digits are an additional code of type 5: the
// item, indicator (1 price 3+2 digits, 2 weight 2+3 digits), value and quantity. False (outs
// untouched) otherwise.
bool DecodificaBarcodePrezzoPeso(
    DatabaseAzienda &db, const QString &barcode, QString &articolo, int &indicatore, double &valore, double &quantita);
// Quantity and price in the item's other unit (the multiplier is second units per first unit).
bool ConvertiUnitaMisuraAlternativa(DatabaseAzienda &db,
                                    const QString &articolo,
                                    double quantita,
                                    const QString &unita,
                                    double prezzo,
                                    double &quantitaAlt,
                                    QString &unitaAlt,
                                    double &prezzoAlt);
// Weights and volume per unit used (divided by the multiplier for the second unit).
bool GetPesiVolumeArticolo(DatabaseAzienda &db,
                           const QString &articolo,
                           const QString &unita,
                           double &pesoNetto,
                           double &pesoLordo,
                           double &volume);
// While a MemoriaLetture is open on the database: the weights of these items read in a few set
// statements and kept, so that GetPesiVolumeArticolo asks the database no more for them.
void PrecaricaPesiArticoli(DatabaseAzienda &db, const QStringList &articoli);
bool EsisteStrutturaCodici(DatabaseAzienda &db);
