#pragma once

#include "core/Valuta.h"

#include <QDate>
#include <QString>

// The running totals of the due-date register in the account currency: each amount divided by
// its row's rate (0 counts as 1); rows absorbed by a merge never count.
struct TotaliScadenziario
{
    Valuta scadenze, pagato;
    Valuta attive, scaduteAttive;   // residual of rows whose amount due is above zero
    Valuta passive, scadutePassive; // residual of the others
    Valuta rb, tr;                  // customer bills not yet presented
    qint64 numeroRb = 0, numeroTr = 0;

    // What the totals need of a row.
    struct Voce
    {
        QDate scadenza;
        double cambio = 1;
        QString tipoEffetto, tipo;
        bool distinta = false;
        Valuta importo, pagato;
        int flagUnificata = 0;
    };

    // '+' adds the row, '-' takes it away; `oggi` decides what is overdue.
    void aggiorna(QChar segno, const Voce &v, const QDate &oggi);

    Valuta saldo() const { return scadenze - pagato; }
    Valuta nonScaduteAttive() const { return attive - scaduteAttive; }
    Valuta nonScadutePassive() const { return passive - scadutePassive; }
    bool operator==(const TotaliScadenziario &) const = default;
};
