/*
 * Converts the raw values of one row into what callers want: display text, typed value, plain text
 * or number. The column's declared type picks the conversion, not the type the driver returned. VT
 * and N build on V, whereas T has its own path through TestoCampo.
 */
#include "core/ricerche/RigaLetta.h"

#include "core/Formattazione.h"
#include "core/FunzioniCampo.h"
#include "core/Valuta.h"
#include "core/db/DialettoSql.h"

double RigaLetta::numeroDaTesto(const QString &testo)
{
    return TestoInNumero(testo.trimmed()).value_or(0.0);
}

QString RigaLetta::testoPerTipo(const QVariant &v, TipoColonna tipo, int decimali)
{
    // A negative count becomes nullopt, leaving the choice of decimals to TestoCampo.
    return TestoCampo(Campo{v, tipo}, QString(), {}, decimali >= 0 ? std::optional<int>(decimali) : std::nullopt);
}

QString RigaLetta::T(int i, const QString &predefinito, int decimali) const
{
    const QVariant &v = m_valori.at(i);
    return v.isNull() ? predefinito : testoPerTipo(v, m_tipi.at(i), decimali);
}

QVariant RigaLetta::V(int i, const QVariant &predefinito) const
{
    const QVariant &v = m_valori.at(i);
    if (v.isNull())
        return predefinito;
    // Integer and yes/no columns fall to the default branch and come out as 64-bit integers.
    switch (m_tipi.at(i)) {
    case TipoColonna::DataOra:
        return DialettoSql::dataDaDb(v);
    case TipoColonna::Valuta:
        return QVariant::fromValue(Valuta::daDb(v));
    case TipoColonna::Testo:
    case TipoColonna::Memo:
        return v.toString();
    case TipoColonna::Singolo:
    case TipoColonna::Doppio:
        return v.toDouble();
    case TipoColonna::Binario:
        return v;
    default:
        return v.toLongLong();
    }
}

QString RigaLetta::VT(int i, const QString &predefinito) const
{
    // The default passes through V as a text and leaves by the last line unchanged.
    const QVariant v = V(i, predefinito);
    if (v.userType() == qMetaTypeId<Valuta>())
        return v.value<Valuta>().testo(4);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

double RigaLetta::N(int i, double predefinito) const
{
    // Called without a default, V answers an invalid variant for Null, which tells it apart from a
    // stored 0.
    const QVariant v = V(i);
    if (!v.isValid() || v.isNull())
        return predefinito;
    if (v.userType() == qMetaTypeId<Valuta>())
        return v.value<Valuta>().toDouble();
    return v.toDouble();
}
