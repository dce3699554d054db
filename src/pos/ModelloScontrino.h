#pragma once

#include "core/Avvisi.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DatabaseAzienda;
struct RigaMovimento;

// The receipt as both register drivers see it: which rows are sent, each one's amount in
// cents, kind and register department, the payment, and the checks a sale passes first.

enum class TipoRigaScontrino { Vendita, StornoCredito, StornoAcconto, StornoGiftCard };

// A movement row as the receipt reads it (descriptive rows are left out before).
struct RigaScontrino
{
    TipoRigaScontrino tipo = TipoRigaScontrino::Vendita;
    QString codice;
    QString descrizione;
    double quantita = 0;
    double valore = 0;     // the row's value
    double prezzoRoro = 0; // the counter-sale unit price and its two discounts
    double sconto1 = 0;
    double sconto2 = 0;
    bool prezzoIvaCompresa = false;
    bool giftCard = false; // an item whose free field 10 is "GC"
    double aliquota = 0;   // the VAT rate of the row's code, 0 when the code is missing
    qint64 centesimi = 0;  // the row amount in cents, signed
    int reparto = 1;
    bool repartoAssociato = true; // false: department 1 by default, after the warning
};

// The payment as the dialog returns it.
struct PagamentoScontrino
{
    int tipo = 0;
    double sconto = 0;
    double importoPagare = 0;
    double importoPagato = 0;
    double resto = 0;
    QString codiceLotteria;

    // The paid amount the drivers send: what was paid, or the amount due when nothing was typed.
    double pagato() const { return importoPagato != 0 ? importoPagato : importoPagare; }
    // The lottery code goes only with a card (kinds 3 and 9), from one euro up.
    bool inviaLotteria() const;
};

// An amount in cents as the register gets it: the amount's two-decimal text rounded half away
// from zero, never the binary value's truncation (25.65 computed as 25.6499999... stays 2565).
qint64 CentesimiImporto(double importo);
// The row amount: unit price x quantity x both discounts when a counter-sale price is given,
// otherwise the row value; in cents.
qint64 CentesimiRiga(const RigaScontrino &r);
// The first of the five department rates equal to the rate (1-5), or nullopt.
std::optional<int> RepartoAliquota(double aliquota, const QList<double> &aliquoteReparti);
// ")", "(" and "/" made blanks.
QString DescrizioneScontrino(const QString &descrizione);
// The warning for a rate no department has.
QString AvvisoRepartoNonAssociato(const RigaScontrino &r);

// What the receipt reads of the company for the rows: the two reversal items, the rates.
struct ContestoScontrino
{
    QString articoloStornoCredito;
    QString articoloStornoAcconto;
    QList<double> aliquoteReparti;
};
ContestoScontrino LeggiContestoScontrino(DatabaseAzienda &db);

// The non-descriptive rows of a movement with their kinds, amounts and departments.
QList<RigaScontrino> RigheScontrino(DatabaseAzienda &db,
                                    const QList<RigaMovimento> &righe,
                                    const ContestoScontrino &contesto);
// The same from rows already read (kind, amount and department filled in).
void ClassificaRigheScontrino(QList<RigaScontrino> &righe, const ContestoScontrino &contesto);

// A check of the rows before the payment: the first refusal, or the notices that let it go on.
struct VerificaScontrino
{
    bool accettato = true;
    QString messaggio; // the refusal
    Avvisi::Icona icona = Avvisi::Icona::Avviso;
    QStringList avvisi; // shown, then the receipt goes on
};
// No row: refused; a price without VAT: a notice; then each row's value, quantity and rate,
// then each reversal against the last sale row before it.
VerificaScontrino VerificaRigheScontrino(const QList<RigaScontrino> &righe);
