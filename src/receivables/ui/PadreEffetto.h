#pragma once

#include <QChar>
#include <QtGlobal>

struct Scadenza;

// What the instalment window asks of the window that opened it once a row is saved: show or
// refresh the row, and take the row's amounts out of ('-') or into ('+') its totals.
class PadreEffetto
{
public:
    virtual ~PadreEffetto() = default;

    virtual void InserisciRigo(const Scadenza &s) = 0;
    virtual void AggiornaTotali(QChar segno, const Scadenza &s) = 0;
    // A row deleted by the opened window: out of the grid, once its amounts went out of the
    // totals through AggiornaTotali.
    virtual void RimuoviRigo(qint32 numero) { (void) numero; }
};
