#pragma once

#include "core/Valuta.h"
#include "core/db/DialettoSql.h"
#include "core/db/IstruzioneNativa.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/LetturaDiretta.h"
#include "core/db/Query.h"

#include <QDate>
#include <QString>

// The values of a ledger read's row as Query gives them: through Qt's driver, or straight from
// the embedded engine without a QVariant for the usual stored types (the same values). The
// stock inquiries read their rows through either with one loop.
struct LetturaMovimentiQuery
{
    Query &q;
    bool passo() { return q.next(); }
    QVariant valore(int c) const { return q.valore(c); }
    QString testo(int c) const { return q.valore(c).toString(); }
    double numero(int c) const { return q.valore(c).toDouble(); }
    qint64 intero(int c) const { return q.valore(c).toLongLong(); }
    Valuta importo(int c) const { return Valuta::daDb(q.valore(c)); }
    QDate data(int c) const { return DialettoSql::dataDaDb(q.valore(c)).date(); }
};

// Straight from the engine (IstruzioneNativa or IstruzionePostgres).
template<class Istruzione>
struct LetturaMovimentiDiretta
{
    Istruzione &q;
    bool passo() { return q.passo(); }
    QVariant valore(int c) const { return q.valore(c); }
    QString testo(int c) const { return testoDiretto(q, c); }
    double numero(int c) const { return decimaleDiretto(q, c); }
    qint64 intero(int c) const { return interoDiretto(q, c); }
    Valuta importo(int c) const { return valutaDiretta(q, c); }
    QDate data(int c) const { return q.data(c); }
};

using LetturaMovimentiNativa = LetturaMovimentiDiretta<IstruzioneNativa>;
