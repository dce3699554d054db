#pragma once

#include "core/db/Schema.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

// One row read by a keyed or query lookup: its values with the declared type of each column,
// and the two readers of the lookups: T (display text by the column's type, a default for
// Null) and V (the value as stored, a default for Null).
class RigaLetta
{
public:
    RigaLetta() = default;
    RigaLetta(QVariantList valori, QList<TipoColonna> tipi)
        : m_valori(std::move(valori))
        , m_tipi(std::move(tipi))
    {}

    int colonne() const { return int(m_valori.size()); }
    bool nullo(int i) const { return m_valori.at(i).isNull(); }
    const QVariant &grezzo(int i) const { return m_valori.at(i); }
    TipoColonna tipo(int i) const { return m_tipi.at(i); }

    // Display text: integers grouped, currency with `decimali` (the company's amount decimals
    // when negative), single with two decimals, double with three to nine, dates dd/MM/yyyy,
    // anything else as stored.
    QString T(int i, const QString &predefinito = {}, int decimali = -1) const;
    // The value as stored (dates as QDateTime, currency as Valuta, flags as 0/1 integers).
    QVariant V(int i, const QVariant &predefinito = {}) const;
    // V as a number (currency included; text that is no number gives 0).
    double N(int i, double predefinito = 0) const;
    // V as text (a Null or missing value gives the default).
    QString VT(int i, const QString &predefinito = {}) const;

    // The display text of a value of the given type (TestoCampo's rules).
    static QString testoPerTipo(const QVariant &v, TipoColonna tipo, int decimali = -1);
    // A display text read back as a number under the same settings ("1.234,5" gives 1234.5);
    // text that is not a number gives 0.
    static double numeroDaTesto(const QString &testo);

private:
    QVariantList m_valori;
    QList<TipoColonna> m_tipi;
};
