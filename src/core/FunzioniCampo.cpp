/*
 * Turns a column of the current row into something to show, edit or search by. CampoDi pairs the
 * value with its declared type, and TestoCampo, ValoreCampo and ValoreCampoDataBreve choose the
 * conversion from that type with one precedence: the override, then the default for a Null, then
 * the value itself. The CriterioSQL functions go the other way, from a value to search for to a
 * WHERE fragment and the value to bind. DataDaValore reads dates for them as well as for outside
 * callers.
 */
#include "core/FunzioniCampo.h"

#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/Valuta.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>

#include <cmath>

namespace {

// Blank counts as not given: an override made only of spaces is ignored, while 0 and false have a
// text and are kept.
bool vuoto(const QVariant &v)
{
    return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty();
}

// Digits grouped by three with points.
QString raggruppa(const QString &cifre)
{
    QString r;
    const qsizetype n = cifre.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A point goes in where the digits still to copy are a multiple of three: "1234567" gives
        // "1.234.567". Without i > 0, "123456" would start with a point.
        if (i > 0 && (n - i) % 3 == 0)
            r += u'.';
        r += cifre[i];
    }
    return r;
}

// "1234.5600" style text (a point, no grouping) to display text with a decimal comma.
QString daTestoDecimale(QString t)
{
    bool negativo = t.startsWith(u'-');
    if (negativo)
        t.remove(0, 1);
    const qsizetype punto = t.indexOf(u'.');
    const QString intera = punto < 0 ? t : t.left(punto);
    const QString decimali = punto < 0 ? QString() : t.mid(punto + 1);
    QString r = raggruppa(intera.isEmpty() ? QStringLiteral("0") : intera);
    if (!decimali.isEmpty())
        r += u',' + decimali;
    // The sign comes back only when some digit is not zero, so "-0.00" shows as "0,00".
    if (negativo && r.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        r.prepend(u'-');
    return r;
}

// A single-precision value as its shortest decimal image ("2.675", not the double it widens
// to), through the mask: the rounding sees the digits the user typed.
QString formattaSingolo(float v, const QString &maschera)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    if (r.ec != std::errc() || !std::isfinite(v))
        return FormattaMaschera(double(v), maschera);
    QString t = QString::fromLatin1(buf, r.ptr - buf);
    // to_chars takes the exponent form when it is shorter, as in "1e+20"; the regional format has
    // no exponent, so the double goes through the mask instead.
    if (t.contains(u'e'))
        return FormattaMaschera(double(v), maschera);
    t.replace(u'.', u',');
    // 2.675 in single precision goes in as "2,675" and gives 2,68; widened to a double it is
    // 2.67499995... and would give 2,67.
    return FormattaMaschera(t, maschera).value_or(FormattaMaschera(double(v), maschera));
}

QVariant perForzato(const QVariant &forzato)
{
    return vuoto(forzato) ? QVariant() : forzato;
}

} // namespace

// The declared type comes first because the value alone cannot tell an amount, a yes/no or a
// counter: the switch below never yields Valuta, SiNo, Contatore or Intero.
Campo CampoDi(const Query &q, const QString &tabella, const QString &colonna)
{
    Campo c;
    c.valore = q.valore(colonna);
    if (const Tabella *t = Schema::programma().tabella(tabella))
        if (const Colonna *col = t->colonna(colonna)) {
            c.tipo = col->tipo;
            return c;
        }
    switch (c.valore.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        c.tipo = TipoColonna::Lungo;
        break;
    case QMetaType::Double:
        c.tipo = TipoColonna::Doppio;
        break;
    case QMetaType::Float:
        c.tipo = TipoColonna::Singolo;
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        c.tipo = TipoColonna::DataOra;
        break;
    default:
        c.tipo = TipoColonna::Testo;
        break;
    }
    return c;
}

QString TestoCampo(const Campo &c, const QString &predefinito, const QVariant &forzato, std::optional<int> decimali)
{
    if (const QVariant f = perForzato(forzato); f.isValid())
        return f.toString();
    if (c.valore.isNull())
        return predefinito;
    switch (c.tipo) {
    case TipoColonna::Intero:
    case TipoColonna::Lungo:
    case TipoColonna::Contatore:
        return daTestoDecimale(QString::number(c.valore.toLongLong()));
    case TipoColonna::Valuta: {
        // An amount has four decimals at most, so a request for 6 gives 4 and a negative one gives
        // 0; the company's setting passes through the same limits.
        const int d = std::clamp(decimali.value_or(Sessione::corrente().azienda.DecimaliImporti), 0, 4);
        return daTestoDecimale(Valuta::daDb(c.valore).testo(d));
    }
    case TipoColonna::Singolo:
        return formattaSingolo(c.valore.toFloat(), QStringLiteral("#,##0.00"));
    case TipoColonna::Doppio:
        // At least three decimals and at most nine: 2.5 shows as 2,500 and 0.12345 as 0,12345.
        return FormattaMaschera(c.valore.toDouble(), QStringLiteral("#,##0.000######"));
    case TipoColonna::DataOra: {
        const QDateTime d = DialettoSql::dataDaDb(c.valore);
        // A value that does not read as a date is shown as it is stored, not blanked.
        return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : c.valore.toString();
    }
    default:
        return c.valore.toString();
    }
}

QVariant ValoreCampo(const Campo &c, const QVariant &predefinito, const QVariant &forzato)
{
    if (const QVariant f = perForzato(forzato); f.isValid())
        return f;
    if (c.valore.isNull())
        return predefinito;
    switch (c.tipo) {
    case TipoColonna::Valuta:
        return QVariant::fromValue(Valuta::daDb(c.valore));
    case TipoColonna::DataOra:
        return DialettoSql::dataDaDb(c.valore);
    case TipoColonna::SiNo:
        // Any number other than 0 is true, so 1 and -1 both mean yes.
        return c.valore.toLongLong() != 0;
    default:
        return c.valore;
    }
}

QVariant ValoreCampoDataBreve(const Campo &c, const QVariant &predefinito, const QVariant &forzato)
{
    if (const QVariant f = perForzato(forzato); f.isValid())
        return f;
    if (!c.valore.isNull() && c.tipo == TipoColonna::DataOra) {
        const QDateTime d = DialettoSql::dataDaDb(c.valore);
        return d.date().toString(QStringLiteral("dd/MM/yy"));
    }
    // The override has been dealt with above, so only the default is passed on; a Null date also
    // ends here and takes it.
    return ValoreCampo(c, predefinito);
}

QString CriterioSQLNumero(const QVariant &valore, const QString &colonna, QVariantList *valori)
{
    // An empty text asks for rows holding 0 or Null and appends nothing: the fragment has no "?",
    // and the marks and the entries of *valori must stay equal in number.
    if (valore.typeId() == QMetaType::QString && valore.toString().isEmpty())
        return QStringLiteral(" ((") + colonna + QStringLiteral(")=0 Or (") + colonna + QStringLiteral(") Is Null)");
    valori->append(valore);
    return QStringLiteral(" ((") + colonna + QStringLiteral(")=?)");
}

QString CriterioSQLTesto(const QString &valore, const QString &colonna, QVariantList *valori)
{
    if (valore.isEmpty())
        return QStringLiteral(" ((") + colonna + QStringLiteral(")='' Or (") + colonna + QStringLiteral(") Is Null)");
    valori->append(valore);
    return QStringLiteral(" ((") + colonna + QStringLiteral(")=?)");
}

QString CriterioSQLData(const QVariant &valore, const QString &colonna, QVariantList *valori)
{
    // DataControlloONull turns the empty date mask into a Null, which lands here and asks for rows
    // without a date.
    if (valore.isNull())
        return QStringLiteral(" ((") + colonna + QStringLiteral(") Is Null)");
    // Not a date: a value that matches nothing, so the search finds no row.
    const QDate d = DataDaValore(valore);
    // The date is bound as the start of its day, so the equality meets values stored without a
    // time of day, not those later in the same day.
    valori->append(d.isValid() ? QVariant(d.startOfDay()) : QVariant(QDateTime(QDate(100, 1, 1), QTime(0, 0))));
    return QStringLiteral(" ((") + colonna + QStringLiteral(")=?)");
}

QString RaddoppiaApici(const QString &testo)
{
    QString r = testo;
    return r.replace(u'\'', QStringLiteral("''"));
}

QString QuotaStringaSQL(const QString &testo)
{
    return u'\'' + RaddoppiaApici(testo) + u'\'';
}

QVariant DataControlloONull(const QString &testoCampoData)
{
    // Only the untouched mask becomes Null; a partly filled one such as "12/__/____" goes on as
    // typed.
    if (testoCampoData == QStringLiteral("__/__/____"))
        return QVariant(QMetaType(QMetaType::QString));
    return testoCampoData;
}

QDate DataDaValore(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    // The first format that fits the whole text wins, and yyyy wants four digits, so "5/3/24"
    // falls through to the two-digit form.
    for (const char *formato : {"d/M/yyyy", "d/M/yy", "d-M-yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        QDate d = QDate::fromString(t, QString::fromLatin1(formato));
        if (d.isValid()) {
            // Qt reads a two-digit year as 19xx: "5/3/24" arrives as 1924 and becomes 2024, while
            // "5/3/45" stays 1945.
            if (QString::fromLatin1(formato).endsWith(QStringLiteral("/yy")) && d.year() < 1930)
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}
