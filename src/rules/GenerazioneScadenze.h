#pragma once

#include "core/Valuta.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class DatabaseAzienda;

// Payment terms as the schedule reads them ([Pagamenti], Null fields already defaulted).
struct TerminiPagamento
{
    QString tipo;                // "Tipo Pagamento"
    int rate = 1;                // "Numero Rate"
    std::array<int, 6> giorni{}; // cumulative days to instalments 1-6
    int periodicita = 0;
    QString inizio = QStringLiteral("DF"); // "DF", "FM", "DD", "GF"
    int giornoFisso = 15;
    bool daFineMese = false;                  // "GF Da Fine Mese" = 1
    QString primaRata = QStringLiteral("NO"); // "NO", "CI", "IV", "SP", "SI", "SS"
};

// The party's excluded months (0 = none) and the day the due date moves to.
struct EsclusioniCliFor
{
    int mese1 = 0;
    int mese2 = 0;
    int scadenzaAl = 0;
};

// The stamp-duty table ([Importi Fissi], first row).
struct ImportiBolli
{
    std::array<Valuta, 7> finoA{};
    std::array<Valuta, 7> importo{};
    double bolloTratta = 0; // per mille
    Valuta arrotondamentoTratta;
    Valuta minimoTratta;
};

struct Rata
{
    QDate scadenza;
    Valuta importo;
    Valuta bollo;
};

// The instalments of a residual amount: dates, amounts (they add up to the residual) and
// stamp duty, in a currency of `decimali` decimals.
QList<Rata> CalcolaRate(const TerminiPagamento &termini,
                        EsclusioniCliFor esclusioni,
                        const ImportiBolli &bolli,
                        Valuta residuo,
                        Valuta iva,
                        Valuta spese,
                        int decimali,
                        const QDate &inizio);
// The stamp of one instalment by payment type ("RB" table, "TR" per mille); 0 otherwise.
Valuta BolloRata(const QString &tipoPagamento, Valuta importo, const ImportiBolli &bolli);
// The stamp-duty table as stored (all 0 without a row).
ImportiBolli LeggiImportiBolli(DatabaseAzienda &db);
// True for a step greater than 0 and a whole multiple of 30 (whole months).
bool IsGiorniMultiploDi30(double giorni);

// The terms of a payment code, Null fields defaulted; nullopt when no row has the code. `ok`
// is false after a database error.
std::optional<TerminiPagamento> LeggiTerminiPagamento(DatabaseAzienda &db, const QString &codice, bool &ok);
// The excluded months of a customer, or of a supplier for "F"; all 0 when it is not stored.
EsclusioniCliFor LeggiEsclusioniCliFor(DatabaseAzienda &db, const QString &tipoCliFor, const QString &codice);

// One document to schedule.
struct DocumentoScadenze
{
    QString tipoCliFor; // "F" supplier, else customer
    QString codiceCliFor;
    QDate data;
    qint32 numero = 0;
    QString serie;
    Valuta totale;
    Valuta iva;
    Valuta spese;
    Valuta acconto, acconto2, ritenuta1, ritenuta2, abbuono, omaggi, splitPayment;
    QString valuta;
    double cambio = 1;
    QString codicePagamento;
    QString descrizione;
    QString contoCorrente;
    QString iban;
    QString bban;
    QDate inizioAlternativo; // start date of terms "DD"
};

// Writes the document's due dates in one transaction: one settled row per amount settled at
// once, then the instalments of its payment terms (none when the terms code is unknown). False
// after an error, with the message shown and nothing written; also, with a warning and nothing
// written, for terms counted from a different start date ("DD") when `inizioAlternativo` is not
// a date: the caller asks for one and calls again.
[[nodiscard]] bool GeneraScadenzeDocumento(DatabaseAzienda &db, const DocumentoScadenze &documento, qint32 token = 0);
