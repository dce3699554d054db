#pragma once

#include "core/Valuta.h"

#include <QString>

class DatabaseAzienda;

// Proposed row discounts: the party's last-price discounts when it is set to propose last
// prices; with a price-list source ("P", "R") the party's own discount, else the list's;
// 0 for any other source.
double PropostaSconto1(DatabaseAzienda &db,
                       const QString &articolo,
                       const QString &listino,
                       const QString &fonte,
                       const QString &tipoCliFor,
                       const QString &codiceCliFor);
double PropostaSconto2(DatabaseAzienda &db,
                       const QString &articolo,
                       const QString &listino,
                       const QString &fonte,
                       const QString &tipoCliFor,
                       const QString &codiceCliFor);
double GetSconto1Listino(DatabaseAzienda &db, const QString &articolo, const QString &listino);
double GetSconto2Listino(DatabaseAzienda &db, const QString &articolo, const QString &listino);

// price x quantity x (1 - d1/100) x ... x (1 - d5/100): the discounts compound; unrounded.
double CalcolaImportoScontato(
    Valuta prezzo, double quantita, double s1, double s2 = 0, double s3 = 0, double s4 = 0, double s5 = 0);
// The same on the net base: with the flag, price x quantity less the VAT of the code, rounded
// to a currency amount, before the discounts.
double CalcolaImportoScontatoIva(DatabaseAzienda &db,
                                 Valuta prezzo,
                                 double quantita,
                                 double s1,
                                 double s2,
                                 double s3,
                                 double s4,
                                 double s5,
                                 const QString &codiceIva,
                                 bool ivaInclusa);
// The net of a VAT-inclusive amount (unrounded); unchanged without the flag or at rate 0.
double ScorporaIva(DatabaseAzienda &db, Valuta importo, const QString &codiceIva, bool ivaInclusa);

// The rate of a VAT code as a number; 0 for an empty or unknown code.
double AliquotaIva(DatabaseAzienda &db, const QString &codiceIva);
