#pragma once

#include <QChar>

struct Scadenza;

// What the instalment window asks of the window that opened it once a row is saved: show or
// refresh the row, and take the row's amounts out of ('-') or into ('+') its totals.
class PadreEffetto
{
public:
    virtual ~PadreEffetto() = default;

    virtual void InserisciRigo(const Scadenza &s) = 0;
    virtual void AggiornaTotali(QChar segno, const Scadenza &s) = 0;
};
