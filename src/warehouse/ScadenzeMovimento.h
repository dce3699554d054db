#pragma once

#include "core/Valuta.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class DatabaseAzienda;
struct RigaMovimento;
struct TestataMovimento;

// What a saved movement hands to the document due-dates window: its counterpart kind ("CL" or
// "FO"), counterpart, document date, number and series, total, currency, rate and VAT.
struct ScadenzeMovimento
{
    QString tipoCliFor;
    QString controparte;
    QDate dataDocumento;
    qint64 numeroDocumento = 0;
    QString serie;
    Valuta totale;
    QString codiceValuta;
    double cambio = 1;
    Valuta iva;
};

// The due dates a saved movement asks for: nullopt unless it has a document date, a document
// number, a customer or supplier and a reason whose "OperativitàScadenze" is 1. Each row's
// value (with its share of the spread expenses), net of VAT when it includes it, divided by the
// rate, adds to the taxable; its VAT at the code's rate to the VAT. A customer's total is
// taxable + VAT; a supplier's total and VAT are negated.
std::optional<ScadenzeMovimento> ScadenzeDelMovimento(DatabaseAzienda &db,
                                                      const TestataMovimento &t,
                                                      const QList<RigaMovimento> &righe,
                                                      int operativitaScadenze);
