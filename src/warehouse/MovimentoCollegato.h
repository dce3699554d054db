#pragma once

#include "core/Valuta.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class DatabaseAzienda;
struct RigaMovimento;
struct TestataMovimento;

// One row of a linked movement as its window holds it.
struct RigaCollegata
{
    QString articolo;
    QString descrizione;
    QString descrizione2;
    QString unitaMisura;
    double quantita = 0;
    double prezzo = 0;
    double sconto1 = 0;
    double sconto2 = 0;
    double moltiplicatore = 1;
    QString codiceIva;
    QString lotto;
    QString libero2;
    QString libero3;

    // Price x quantity less both discounts, to four decimals; nullopt beyond the currency's range.
    std::optional<Valuta> importo() const;
};

// The movement a reason asks to follow a new movement or document: a plain movement ("M" rows)
// under the reason's linked reason, in its counterpart deposit.
struct MovimentoCollegato
{
    QString causale;
    QString deposito;
    QDate dataRegistrazione;
    QDate dataDocumento;
    qint64 numeroDocumento = 0;
    QString serie;
    QString tipoCliFor; // "C", "F" or "N"
    QString controparte;
    QString codiceValuta;
    double cambio = 1;
    QList<RigaCollegata> righe;
    // The number shown while the window is open: only a forecast, drawn again when written.
    qint32 numeroPrevisto = 0;
};

namespace MovimentiCollegati {

// What the origin's reason asks for: nullopt when it asks for no linked movement (a missing
// reason has been told); else the header with the linked reason, its counterpart kind, and the
// deposit: the origin reason's counterpart deposit, else the linked reason's own.
std::optional<MovimentoCollegato> proposta(DatabaseAzienda &db, const QString &causaleOrigine);

// The proposal filled from a new plain movement about to be saved: its dates, number, series,
// currency and rows (unit price = row value / quantity, no discounts). nullopt as proposta().
std::optional<MovimentoCollegato> daMovimento(DatabaseAzienda &db,
                                              const TestataMovimento &t,
                                              const QList<RigaMovimento> &righe);

// The number the linked movement is expected to take when the origin, not yet written, takes
// the next one first.
qint32 numeroPrevisto(DatabaseAzienda &db);

// An empty grid: beep and the message, true.
bool senzaRighe(const MovimentoCollegato &m);

// Writes the movement and links every row of the origin movement to it, in the caller's
// transaction (or one of its own): the number is drawn here, each row stored with its value and
// the unit price it gives (no discounts, no VAT code) and applied to the stock. An empty grid is
// refused with a message. The new number, or nullopt with nothing written.
std::optional<qint32> scrivi(DatabaseAzienda &db, const MovimentoCollegato &m, qint32 numeroOrigine);

} // namespace MovimentiCollegati
