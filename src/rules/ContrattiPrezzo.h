#pragma once

#include "core/Valuta.h"

#include <QDate>
#include <QString>

class DatabaseAzienda;

// What a price contract gives a row.
struct PrezzoContratto
{
    QString codiceContratto;
    Valuta prezzo;
    double sconto1 = 0;
    double sconto2 = 0;
    QString indicatoreProvvigione; // "0": the contract sets the commission
    QString scaglioneAgente;
    double percentualeAgente = 0;
    QString scaglioneSubagente;
    double percentualeSubagente = 0;
};

// The contract that applies to an item for a party ("C" or "F") at a quantity and date: tried
// from the item to its group, line and all items, each for the party, its group and everyone.
// The first of those fifteen levels holding a contract valid at the date decides: its quantity
// brackets, of valid contracts only, give the row, or nothing at all. A base list adds its
// price; a contract currency converts into the account currency (divided by its rate).
// Codes are compared as the database compares texts, trailing blanks ignored: a whole group's
// rows are found with the group code alone or blank-padded as the contract window writes it
// (the group in 2 characters, then four blanks), a party code stored with a blank after it too.
bool CercaPrezzoContratto(DatabaseAzienda &db,
                          const QString &articolo,
                          const QString &tipoCliFor,
                          const QString &codiceCliFor,
                          double quantita,
                          const QDate &data,
                          PrezzoContratto &esito);
