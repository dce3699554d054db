#include "core/ricerche/RigaLetta.h"

#include "core/Sessione.h"
#include "core/Valuta.h"
#include "core/db/DialettoSql.h"


#include <cmath>

namespace {

// Rounds a decimal digit string ("12345" with `interi` integer digits) half away from zero to
// `decimali` decimals; works on the decimal text so that 1.005 shows 1,01.
QString arrotondaTesto(const QString& cifre, int interi, int decimali, bool* riporto)
{
    const int tieni = interi + decimali;
    if (cifre.size() <= tieni) {
        *riporto = false;
        return cifre + QString(tieni - cifre.size(), QLatin1Char('0'));
    }
    QString r = cifre.left(tieni);
    *riporto = false;
    if (cifre.at(tieni) >= QLatin1Char('5')) {
        int k = tieni - 1;
        while (k >= 0) {
            if (r.at(k) == QLatin1Char('9')) {
                r[k] = QLatin1Char('0');
                --k;
            } else {
                r[k] = QChar(r.at(k).unicode() + 1);
                break;
            }
        }
        if (k < 0) {
            r.prepend(QLatin1Char('1'));
            *riporto = true;
        }
    }
    return r;
}

} // namespace

QString RigaLetta::formattaNumero(double v, int minDecimali, int maxDecimali)
{
    if (!std::isfinite(v))
        return QString::number(v);
    const bool negativo = v < 0;
    // Fifteen significant digits: the decimal value the user typed, not the binary one.
    QString s = QString::number(std::fabs(v), 'e', 14);
    const int e = s.indexOf(QLatin1Char('e'));
    const int esponente = s.mid(e + 1).toInt();
    QString mantissa = s.left(e);
    mantissa.remove(QLatin1Char('.'));
    QString cifre;
    int interi;
    if (esponente >= 0) {
        interi = esponente + 1;
        cifre = mantissa;
        if (cifre.size() < interi)
            cifre += QString(interi - cifre.size(), QLatin1Char('0'));
    } else {
        interi = 1;
        cifre = QString(-esponente, QLatin1Char('0')) + mantissa;
    }
    bool riporto = false;
    QString r = arrotondaTesto(cifre, interi, maxDecimali, &riporto);
    if (riporto)
        ++interi;
    QString parteIntera = r.left(interi);
    QString parteDecimale = r.mid(interi);
    while (parteDecimale.size() > minDecimali && parteDecimale.endsWith(QLatin1Char('0')))
        parteDecimale.chop(1);
    while (parteIntera.size() > 1 && parteIntera.startsWith(QLatin1Char('0')))
        parteIntera.remove(0, 1);
    QString raggruppata;
    for (int i = 0; i < parteIntera.size(); ++i) {
        if (i > 0 && (parteIntera.size() - i) % 3 == 0)
            raggruppata += QLatin1Char('.');
        raggruppata += parteIntera.at(i);
    }
    QString risultato = raggruppata;
    if (!parteDecimale.isEmpty())
        risultato += QLatin1Char(',') + parteDecimale;
    bool tuttoZero = true;
    for (const QChar c : risultato)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            tuttoZero = false;
    if (negativo && !tuttoZero)
        risultato.prepend(QLatin1Char('-'));
    return risultato;
}

double RigaLetta::numeroDaTesto(const QString& testo)
{
    QString t = testo.trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? d : 0.0;
}

QString RigaLetta::testoPerTipo(const QVariant& v, TipoColonna tipo, int decimali)
{
    switch (tipo) {
    case TipoColonna::Intero:
    case TipoColonna::Lungo:
        return formattaNumero(double(v.toLongLong()), 0, 0);
    case TipoColonna::Valuta: {
        const int d = decimali >= 0 ? decimali : Sessione::corrente().DecimaliImporti;
        const int dd = std::max(0, std::min(d, 4));
        return formattaNumero(Valuta::daDb(v).toDouble(), dd, dd);
    }
    case TipoColonna::Singolo:
        return formattaNumero(double(v.toFloat()), 2, 2);
    case TipoColonna::Doppio:
        return formattaNumero(v.toDouble(), 3, 9);
    case TipoColonna::DataOra: {
        const QDateTime d = DialettoSql::dataDaDb(v);
        return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
    }
    default:
        return v.toString();
    }
}

QString RigaLetta::T(int i, const QString& predefinito, int decimali) const
{
    const QVariant& v = m_valori.at(i);
    return v.isNull() ? predefinito : testoPerTipo(v, m_tipi.at(i), decimali);
}

QVariant RigaLetta::V(int i, const QVariant& predefinito) const
{
    const QVariant& v = m_valori.at(i);
    if (v.isNull())
        return predefinito;
    switch (m_tipi.at(i)) {
    case TipoColonna::DataOra: return DialettoSql::dataDaDb(v);
    case TipoColonna::Valuta: return QVariant::fromValue(Valuta::daDb(v));
    case TipoColonna::Testo:
    case TipoColonna::Memo: return v.toString();
    case TipoColonna::Singolo:
    case TipoColonna::Doppio: return v.toDouble();
    case TipoColonna::Binario: return v;
    default: return v.toLongLong();
    }
}

QString RigaLetta::VT(int i, const QString& predefinito) const
{
    const QVariant v = V(i, predefinito);
    if (v.userType() == qMetaTypeId<Valuta>())
        return v.value<Valuta>().testo(4);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

double RigaLetta::N(int i, double predefinito) const
{
    const QVariant v = V(i);
    if (!v.isValid() || v.isNull())
        return predefinito;
    if (v.userType() == qMetaTypeId<Valuta>())
        return v.value<Valuta>().toDouble();
    return v.toDouble();
}
