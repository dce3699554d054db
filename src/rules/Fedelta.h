#pragma once

#include <QDate>
#include <QString>

class DatabaseAzienda;

// Loyalty discount and card credit of customers holding a card ("libero2" si/sì, start date
// in "libero3", barcode in "Libero4"), driven by their turnover on warehouse movements.

// On a new movement: a card past six months from its start loses the discount and restarts
// on the date; a card without a start date gets the date. Each case is told to the user.
void GestisciValiditaFedelta(DatabaseAzienda &db, const QString &cliente, const QString &data);
// After a new movement: the discount level of the turnover since the card's start.
void AggiornaScontoFedeltaCliente(DatabaseAzienda &db, const QString &cliente, const QString &data);
// The remaining credit (accrued + redemptions, which are negative) of the calendar year.
double CalcolaCreditoFidelityCard(
    DatabaseAzienda &db, const QString &cliente, const QString &data, double &accreditato, double &utilizzato);
// Writes the customer's discount when it differs, with a message unless silent.
void ImpostaScontoCliente(DatabaseAzienda &db, const QString &cliente, double sconto, bool silenzioso);
void ImpostaDataInizioFedelta(DatabaseAzienda &db, const QString &cliente, const QString &data);
QString GetClienteDaBarcodeFidelity(DatabaseAzienda &db, const QString &barcode);
// The customer's movement amounts between two dates (inclusive) for the listed reasons ("VEN|RES|"),
// leaving out one item or taking only it.
double CalcolaFatturatoFedelta(DatabaseAzienda &db,
                               const QString &cliente,
                               const QDate &da,
                               const QDate &a,
                               const QString &causali,
                               const QString &articoloEscluso);
double CalcolaStornoFidelityCard(DatabaseAzienda &db,
                                 const QString &cliente,
                                 const QDate &da,
                                 const QDate &a,
                                 const QString &causali,
                                 const QString &articoloStorno);
