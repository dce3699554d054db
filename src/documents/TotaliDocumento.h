#pragma once

#include "core/Valuta.h"
#include "documents/Documento.h"
#include "documents/ParametriDocumento.h"

#include <QList>
#include <QString>

#include <functional>

class DatabaseAzienda;

// The VAT summary and the totals of a document, computed from its rows and header alone: no
// window, no database (the reader below gathers what they need). Amounts shown in fields are
// rounded the way the fields format them; the summary keeps its values unrounded.

struct PagamentoTotali
{
    bool trovato = false;
    QString tipo; // "Tipo Pagamento": "RB", "TR", ...
    QString flagPrimaRata = QStringLiteral("NO");
    int numeroRate = 1;
};

struct ContestoTotali
{
    // The rate of a row's VAT code as the code table gives it (single precision, gift codes at
    // their ordinary code's rate); the code comes back with three digits.
    std::function<float(QString &codice)> aliquota;
    std::function<bool(const QString &codice)> splitPayment;
    std::function<bool(const QString &codice)> fattureEsenti; // by the row's code
    QString codiceIvaSpeseIncasso;
    float aliquotaSpeseIncasso = 0;
    double aliquotaStandard = 0;
    ImportiFissiDocumento importiFissi;
    PagamentoTotali pagamento;
    QString titolo; // the window caption, for the messages
};

struct TotaliDocumento
{
    TabellaIva tabella{};
    // As the footer shows them (rounded to the document currency).
    Valuta nettoMerce;
    Valuta omaggi;
    Valuta bolli;
    Valuta totaleDocumento;
    Valuta totaleSplitPayment;
    Valuta totaleDaPagare;
    Valuta totaleMerce;          // sum of the goods taxable, unrounded
    double totaleImponibile = 0; // expenses share plus net taxable over the slots
    double totaleImposta = 0;    // VAT of the slots, each rounded to the currency
    double totaleQuantita = 0;
};

// The VAT table from the rows (values 1, 3 and 4). False after "Impossibile gestire piu' di 5
// codici IVA.": the slots filled so far stay.
[[nodiscard]] bool CalcolaTabellaIva(const QList<RigaDocumento> &righe,
                                     bool scorporoIva,
                                     const ContestoTotali &c,
                                     TabellaIva &tabella);
// Completes the table and computes every total. False after the message when the collection
// expenses need a sixth slot: the totals are then not to be shown or stored.
[[nodiscard]] bool CalcolaTotaliDocumento(const TestataDocumento &testata,
                                          const QList<RigaDocumento> &righe,
                                          const ContestoTotali &c,
                                          TotaliDocumento &totali);
// Both steps; false when either refused (a sixth VAT code), or after "Errore di OVERFLOW!" when
// an amount or a sum of them is beyond the currency's range (`fuoriIntervallo` then true).
[[nodiscard]] bool CalcolaTotali(const TestataDocumento &testata,
                                 const QList<RigaDocumento> &righe,
                                 const ContestoTotali &c,
                                 TotaliDocumento &totali,
                                 bool *fuoriIntervallo = nullptr);
// The largest sum of a document's amounts (rows and expenses, in absolute value) the totals
// take: a quarter of the currency's range, so that VAT, stamps and sums never leave it.
inline constexpr double LimiteSommaImporti = 9.2e18 / 10000 / 4;

// Gifts: rows of series "8" with their VAT, series "9" without (with prices VAT included, the
// row amount of series 8, the row without its VAT for series 9), after the header discounts,
// rounded once to the currency as the field shows them.
Valuta CalcolaOmaggi(const TestataDocumento &testata, const QList<RigaDocumento> &righe, const ContestoTotali &c);
// Stamp duty: bill stamps by instalment and the exempt-invoice stamp, in the document currency.
Valuta CalcolaBolli(const TestataDocumento &testata,
                    const QList<RigaDocumento> &righe,
                    const TabellaIva &tabella,
                    Valuta totaleDocumento,
                    const ContestoTotali &c);
// The exempt-invoice stamp alone (charged or not), 0 below the minimum or without exempt rows.
Valuta BolliPerEsenzioni(const TestataDocumento &testata, const QList<RigaDocumento> &righe, const ContestoTotali &c);
// The sum of the row quantities.
double CalcolaTotaleQuantita(const QList<RigaDocumento> &righe);
// An amount as the fields of a document in that currency show it: rounded once, from the value
// given, to the currency's decimals, half away from zero (a floating value never passes through
// four decimals first, which would round 3.824975 up to 3.83).
Valuta ImportoDocumento(Valuta importo, const QString &codiceValuta);
Valuta ImportoDocumento(double importo, const QString &codiceValuta);
// The VAT of a slot as the document shows, stores, posts and prints it, and the VAT of the whole
// summary (the slots' VAT so rounded, added): every reader of a document's VAT goes through these.
Valuta ImpostaSlotIva(const SlotIvaDocumento &slot, const QString &codiceValuta);
Valuta ImpostaTabellaIva(const TabellaIva &tabella, const QString &codiceValuta);

// What the computation needs of the company and the payment terms of the header.
ContestoTotali LeggiContestoTotali(DatabaseAzienda &db,
                                   const ParametriDocumento &parametri,
                                   const TestataDocumento &testata,
                                   const QString &titolo);

// The "TabellaIVA" text: five slots of code, taxable and rate, 14 characters each.
QString TestoTabellaIva(const TabellaIva &t);
// Values 1, 3 and 4 read back from that text (the code rounded to a whole number).
TabellaIva TabellaIvaDaTesto(const QString &testo);
