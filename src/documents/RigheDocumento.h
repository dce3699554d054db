#pragma once

#include "documents/Documento.h"

#include <QString>

#include <optional>

class DatabaseAzienda;
struct CausaleDocumento;
struct ParametriDocumento;
struct TipoDocumento;

// Rows of a document: the proposals an item code brings (price, discounts, VAT, commission,
// stock), the contract a quantity applies, the amount, and the checks before a row joins the
// document. Prices, discounts and contracts come from the shared rules.

struct ContestoRiga
{
    const TipoDocumento &tipo;
    const ParametriDocumento &parametri;
    const TestataDocumento &testata;
    QString prezzoProposto = QStringLiteral("N"); // the causal's price source letter
    bool provvigioniPerCliente = false;           // the commission mode "per cliente"
    QString titolo;                               // the window caption
};

struct EsitoArticolo
{
    enum Stato { Vuoto, NonTrovato, Proposto };
    Stato stato = Vuoto;
    double esistenza = 0;       // stock on hand in the document's deposit
    double disponibilita = 0;   // available quantity there
    QString unitaMisura2;       // the item's second unit, empty when none
    double moltiplicatore2 = 1; // its multiplier to the first unit
};

// The item-code validation of a row being composed: a description row ("-D") empties the value
// fields, an uncoded row ("-M") takes the counterpart's or the company's VAT code, an item fills
// descriptions, unit, weights, price, discounts, VAT code, commission, fulfilment date, stock,
// free fields and the amount. A code not in the item master warns and leaves the row alone.
EsitoArticolo ProponiArticolo(DatabaseAzienda &db, const ContestoRiga &c, RigaDocumento &riga);

// The contract for the row's quantity, if one applies: price, discounts and, when the contract
// sets the commission, the commission. The applied contract's code, or nullopt.
std::optional<QString> ApplicaContrattoRiga(DatabaseAzienda &db, const ContestoRiga &c, RigaDocumento &riga);

// price x quantity x (1 - d1/100) x (1 - d2/100), rounded as the document currency shows it.
// False, the amount 0, when it is beyond the currency's range: such a row is refused.
bool AggiornaImporto(RigaDocumento &riga, const QString &codiceValuta);
// A unit price as the document's currency writes and reads it back (its price decimals).
Valuta PrezzoDocumento(double prezzo, const QString &codiceValuta);

// The checks of inserting or changing a row (the quantity and value demanded by the causal are
// skipped while rows are generated, `generazione`). False after the message, `titolo` as title.
bool VerificaRigaDocumento(const TipoDocumento &tipo,
                           const CausaleDocumento *causale,
                           const RigaDocumento &riga,
                           bool generazione,
                           const QString &titolo);
