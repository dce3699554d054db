#pragma once

#include <QDate>
#include <QList>
#include <QString>

class DatabaseAzienda;

// Rows copied from the row grid of one window into the row grid of another: the kinds of row
// body, the values a source hands over, and the two sides as interfaces, so that every window
// with a row grid (documents, warehouse movements, bills of materials, loads against orders)
// can give and take rows through the one transfer window.

enum class TipoCorpo {
    Documento = 0,    // document rows (document window, periodic contracts)
    DistintaBase = 1, // bill-of-materials rows
    Movimenti = 2,    // movement rows (movement window, load and unload against orders)
};

// One row of the transfer list. The fulfilled quantity and the origin of the source row never
// travel.
struct RigaTrasferimento
{
    QString codice, descrizione, descrizione2, lotto, unitaMisura;
    double quantita = 0;
    double prezzo = 0;
    QString codiceIva;
    double sconto1 = 0, sconto2 = 0;
    double moltiplicatore = 0;
    QDate dataEvasione; // invalid: none
    double pesoNetto = 0, pesoLordo = 0, volume = 0;
    QString contropartita; // revenue account
    double provvigione = 0, provvigioneSub = 0;
    double colli = 0;
    QString libero2, libero3;

    bool descrittiva() const { return codice.trimmed().compare(QLatin1String("-D"), Qt::CaseInsensitive) == 0; }
};

struct RigaCorpoDistinta
{
    QString codice, descrizione, unitaMisura;
    double quantita = 0;
};
// No price, multiplier 1; the second description and revenue account come from the item master.
RigaTrasferimento RigaTrasferimentoDaDistinta(DatabaseAzienda &db, const RigaCorpoDistinta &riga);

struct RigaCorpoMovimento
{
    QString codice, descrizione, descrizione2, unitaMisura;
    double quantita = 0;
    double valore = 0; // the row's value, not a unit price
    double moltiplicatore = 0;
    QString lotto, codiceIva, libero2, libero3;
};
// Unit price = value / quantity (0 for quantity 0); revenue account from the item master.
RigaTrasferimento RigaTrasferimentoDaMovimento(DatabaseAzienda &db, const RigaCorpoMovimento &riga);

// "Trasferisci anche prezzi" is proposed only for rows in the document layout: the others carry
// no document prices.
bool PrezziProposti(TipoCorpo origine);

// A window whose row grid gives rows.
class SorgenteTrasferimento
{
public:
    virtual ~SorgenteTrasferimento() = default;
    virtual TipoCorpo tipoCorpoOrigine() const = 0;
    // Every data row of the grid, in grid order.
    virtual QList<RigaTrasferimento> righeDaTrasferire() const = 0;
    // The rows were dropped: the grid goes back to its normal pointer and stops dragging.
    virtual void trasferimentoConcluso() = 0;
};

// A window whose row grid takes rows: each row is typed into its row fields and inserted by its
// own insert command while it is loading rows, so that it prices, checks and totals the row as
// if typed; a refusal shows the destination's own messages.
class DestinazioneTrasferimento
{
public:
    virtual ~DestinazioneTrasferimento() = default;
    virtual TipoCorpo tipoCorpoDestinazione() const = 0;
    virtual void inserisciRigaTrasferita(const RigaTrasferimento &riga, bool conPrezzi) = 0;
};
