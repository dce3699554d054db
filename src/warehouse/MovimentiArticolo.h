#pragma once

#include "core/Valuta.h"
#include "core/ricerche/RicercheCausaliIva.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

class DatabaseAzienda;

// What the item movement inquiry lists; an empty text or an invalid date is no filter.
struct FiltroMovimentiArticolo
{
    QString articolo;
    QString descrizione; // a piece of the two descriptions, only without an item code
    QDate daData, aData;
    QString tipoCliFor; // "C", "F" or empty
    QString codiceCliFor;
    QString tipoMovimento; // "C" load, "S" unload or empty
    QString daDeposito, aDeposito;
    QString daLotto, aLotto;
    QString causale;
    bool nettoSconti = false;
    QString tipoRiferimento; // "O", "I" or empty
    QString numeroRiferimento;
    QString serieRiferimento;
};

// One ledger row as the inquiry shows it, with its value in the account currency.
struct RigaMovimentoArticolo
{
    qint32 numeroMovimento = 0;
    int numeroRiga = 0;
    QString tipoDocumento;
    QDate dataRegistrazione, dataDocumento;
    QString deposito;
    qint64 numero = 0;
    QString serie;
    QString causale;
    bool storno = false;
    QString descrizioneCausale;
    QString tipoCliFor, codiceCliFor, ragioneSociale;
    QString articolo, lotto, descrizione, descrizione2, unitaMisura;
    double moltiplicatore = 0;
    double quantita = 0;
    Valuta valore;             // rounded to the company's amount decimals
    double valoreUnitario = 0; // valore / quantità, 0 without a quantity
    double iva = 0;            // valore × rate / 100, not rounded
    QString codiceIva;
    QString senso; // "C", "S" or empty
    QString tipoOrim;
    qint64 numeroOrim = 0;
    QString serieOrim;
    QString dataOrim; // date of the referenced order or commitment, dd/MM/yyyy
    int rigaOrim = 0;
    qint64 odp = 0;
    QString commessa;
    QString note, libero1, libero2, libero3;

    // "Numero" with "/" and the series when there is one.
    QString numeroDocumentoTesto() const;
    QString numeroOrimTesto() const;
    // The quantity in the stock unit: a multiplier of 0 counts as 1.
    double quantitaUnitaBase() const;
};

struct TotaliMovimentiArticolo
{
    double qtaCarichi = 0, qtaScarichi = 0;
    Valuta valCarichi, valScarichi, valCarichiIva, valScarichiIva;
};

// The value of a ledger row in the account currency: the VAT taken out of an amount that holds it,
// the document's three discounts when `nettoSconti`, divided by the rate (0 counts as 1), then
// brought to the company's amount decimals. The totals of the inquiry and the movement print add
// this value.
Valuta ValoreRigaMovimento(Valuta importo,
                           bool scorporoIva,
                           double aliquota,
                           bool nettoSconti,
                           double sconto1,
                           double sconto2,
                           double scontoPagamento,
                           double cambio);

// The stock ledger's rows matching a filter, read once in registration order; every value is
// bound. Nothing is written.
class MovimentiArticolo
{
public:
    explicit MovimentiArticolo(DatabaseAzienda &db);

    // Called for each row after it is added to the totals; false stops the reading.
    using Ricevitore = std::function<bool(const RigaMovimentoArticolo &)>;

    // False on a database error (logged): the rows read so far have been passed on and counted.
    bool leggi(const FiltroMovimentiArticolo &filtro, const Ricevitore &ricevi, TotaliMovimentiArticolo &totali);

    // The statement and its values (tests read it too).
    QString sql(const FiltroMovimentiArticolo &filtro, QVariantList &valori) const;

    // One discount of the document header behind a ledger row: 1 "Sconto (cliente)%", 2
    // "Sconto2 (cliente)%", 3 "Sconto Pagamento %", as text ("0" when Null); 0 when the row, its
    // document or the discount is not there.
    QVariant GetSconto(qint32 numeroMovimento, int numeroRiga, int quale, const QString &tipoDocumento);

private:
    DatabaseAzienda &m_db;
};
