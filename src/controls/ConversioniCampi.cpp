/*
 * Turns field and column values into numbers or text, checks and filters what the user types, and
 * remembers one field's value. The numeric conversions deal with empty values first, then try the
 * regional reading; MyCcur and MyCdbl fall back on NumeroIniziale when that fails, while
 * StrTrimVar reports nullopt. The key filters change the key code in place. CampoSalvato keeps a
 * single name and text for the whole program, so salva must run on entering a field before
 * CampoInvariato is asked about it.
 */
#include "controls/ConversioniCampi.h"

#include "controls/FormatoNumerico.h"
#include "core/Avvisi.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace {

// Text made only of blanks is not empty here; it goes on to the readings that follow.
bool vuoto(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return true;
    return v.typeId() == QMetaType::QString && v.toString().isEmpty();
}

// A Bool counts as a number, so true becomes 1. Types not listed are read through their text.
bool numerico(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Numbers and Valuta are converted directly, without passing through text and its separators; the
// rest is read under the regional settings.
std::optional<double> regionale(const QVariant &v)
{
    if (numerico(v))
        return v.toDouble();
    if (v.canConvert<Valuta>() && v.typeId() == qMetaTypeId<Valuta>())
        return v.value<Valuta>().toDouble();
    const auto n = FormatoNumerico::leggiRegionale(v.toString());
    if (!n)
        return std::nullopt;
    return n->toDouble();
}

qint64 pariPiuVicino(double x)
{
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(x)); // default rounding mode: half to even
}

} // namespace

// Blanks go first, wherever they are, so "1 2" gives 12. A sign counts only in front, and a second
// point ends the number: "-3.5.2" gives -3.5.
double NumeroIniziale(const QString &testo)
{
    QString t;
    for (QChar c : testo)
        if (!c.isSpace())
            t += c;
    int i = 0;
    QString num;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        num += t.at(i++);
    bool punto = false;
    bool cifre = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            num += c;
            cifre = true;
        } else if (c == QLatin1Char('.') && !punto) {
            num += c;
            punto = true;
        } else {
            break;
        }
    }
    if (!cifre)
        return 0;
    return num.toDouble();
}

double DblNullToZero(const QVariant &v)
{
    return NumNullToZero(v);
}
float SngNullToZero(const QVariant &v)
{
    return float(NumNullToZero(v));
}
qint64 LngNullToZero(const QVariant &v)
{
    return pariPiuVicino(NumNullToZero(v));
}

std::optional<QString> StrTrimTesto(const QVariant &v)
{
    // A Null that has a type is an error for the caller, while a variant with no value at all is
    // just empty: empty text here, "0" in StrTrimVar.
    if (v.isNull() && v.isValid())
        return std::nullopt;
    if (!v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FormatoNumerico::testoRegionale(v.toDouble());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        // Midnight stands for a date without a time, so the time is left out.
        const QDateTime d = v.toDateTime();
        if (d.time() == QTime(0, 0))
            return d.date().toString(QStringLiteral("dd/MM/yyyy"));
        return d.toString(QStringLiteral("dd/MM/yyyy H.mm.ss"));
    }
    default:
        return v.toString().trimmed();
    }
}

std::optional<QString> StrTrimVar(const QVariant &v)
{
    if (v.isNull() && v.isValid())
        return std::nullopt;
    if (!v.isValid())
        return QStringLiteral("0");
    const auto r = regionale(v);
    if (!r)
        return std::nullopt;
    // The regional text has a decimal comma: 1.5 comes back as "1,5" and leaves as "1.5".
    return FormatoNumerico::testoRegionale(*r).replace(QLatin1Char(','), QLatin1Char('.'));
}

Valuta MyCcur(const QVariant &v)
{
    if (vuoto(v))
        return {};
    if (numerico(v))
        return Valuta::daDouble(v.toDouble());
    if (const auto n = FormatoNumerico::leggiRegionale(v.toString())) {
        // The parts read are joined again with a point and given to Valuta as text, so the amount
        // does not pass through a double. A missing part becomes "0": ",5" turns into "0.5".
        const QString t = (n->negativo ? QStringLiteral("-") : QString())
                          + (n->intera.isEmpty() ? QStringLiteral("0") : n->intera) + QLatin1Char('.')
                          + (n->decimali.isEmpty() ? QStringLiteral("0") : n->decimali);
        if (const auto val = Valuta::daTesto(t))
            return *val;
    }
    return Valuta::daDouble(NumeroIniziale(v.toString()));
}

double MyCdbl(const QVariant &v)
{
    if (vuoto(v))
        return 0;
    if (const auto r = regionale(v))
        return *r;
    // Here the point is the decimal separator, unlike in the regional reading tried before.
    return NumeroIniziale(v.toString());
}

bool ContieneNonCifre(const QString &testo)
{
    for (QChar c : testo)
        if (c.unicode() < '0' || c.unicode() > '9')
            return true;
    return false;
}

// Looks at the characters alone, not at their order or number. Empty text passes; a minus sign or
// a blank does not.
bool NonNumerico(const QVariant &v)
{
    for (QChar c : v.toString())
        if (!(c.unicode() >= '0' && c.unicode() <= '9') && c != QLatin1Char(',') && c != QLatin1Char('.'))
            return true;
    return false;
}

qint64 ArrotondaEccesso(const QVariant &v)
{
    double x = 0;
    if (!vuoto(v)) {
        const auto r = regionale(v);
        // Text that is no number, or a value beyond the limit, gives the warning and then the
        // whole part of the leading number: "12abc" gives 12.
        if (!r || std::fabs(*r) > 9.2e14) {
            mostraAvviso(QStringLiteral("Attenzione ci puo' essere stato un errore di arrotondamento nel calcolo"),
                         QStringLiteral("Funzione arrotondamento sup.!"));
            return qint64(std::trunc(NumeroIniziale(v.toString())));
        }
        x = Valuta::daDouble(*r).toDouble();
    }
    const double intera = std::trunc(x);
    // 2.1 gives 3, while -2.7 is cut to -2, as its remainder of -0.7 is not above zero.
    return qint64(intera) + (x - intera > 0 ? 1 : 0);
}

void VerificaPercentuale(QString &testo, bool &errore, std::optional<double> limite)
{
    errore = false;
    testo = FormatoNumerico::formatta(testo, 2, false, true);
    if (testo.trimmed().isEmpty())
        testo = QStringLiteral("0,00");
    // The check reads the formatted text, so decimals beyond the second no longer count. The text
    // stays formatted on a refusal too.
    const double v = NumNullToZero(testo);
    // The limit itself is refused but the default 100 is accepted: with a limit of 50, 49.99
    // passes and 50 does not.
    const bool errato = limite ? (v < -100 || v >= *limite) : (v < -100 || v > 100);
    if (errato) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore errato."), QStringLiteral("Attenzione"));
        errore = true;
    }
}

namespace {
// Plain A to Z in both cases; accented letters are refused.
bool lettera(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool cifra(int c)
{
    return c >= '0' && c <= '9';
}
void rifiuta(int &codice)
{
    avvisi().beep();
    codice = 0;
}
} // namespace

void KeyPress_SoloNumeri(int &codice)
{
    if (codice != CodiceTasto::Backspace && !cifra(codice))
        rifiuta(codice);
}

void KeyPress_SoloLettere(int &codice)
{
    if (codice != CodiceTasto::Backspace && !lettera(codice))
        rifiuta(codice);
}

void KeyPress_LettereNumeri(int &codice)
{
    if (codice != CodiceTasto::Backspace && !lettera(codice) && !cifra(codice))
        rifiuta(codice);
}

void KeyPress_NumeroNegativo(const StatoCampo &c, int &codice)
{
    if (codice == CodiceTasto::Backspace || cifra(codice))
        return;
    if (codice == CodiceTasto::Meno && c.selStart == 0 && !c.testo.startsWith(QLatin1Char('-')))
        return;
    rifiuta(codice);
}

void KeyPress_Intero(StatoCampo &c)
{
    // Deleting the 1 of "1.234" leaves a point in front. It goes before the length is measured, so
    // that its loss does not move the caret.
    if (!c.testo.isEmpty() && c.testo.startsWith(QLatin1Char('.')))
        c.testo = c.testo.mid(1);
    const int p = c.selStart;
    const int n = c.testo.size();
    // The caret follows a thousands point that comes or goes: "1234" with the caret at 4 becomes
    // "1.234" with the caret at 5.
    c.testo = FormatoNumerico::formatta(c.testo, 0, true, true);
    int caret = p;
    if (c.testo.size() > n)
        ++caret;
    else if (c.testo.size() < n)
        --caret;
    c.caret(qMax(0, caret));
}

void LostFocus_Intero(QString &testo)
{
    if (testo.trimmed().isEmpty())
        testo = QStringLiteral("0");
}

namespace CampoSalvato {
namespace {
QString g_nome;
QString g_testo;
} // namespace

void salva(const QString &nomeCampo, const QString &testoTrim)
{
    g_nome = nomeCampo;
    g_testo = testoTrim;
}

bool CampoInvariato(const QString &nomeCampo, const QString &testo)
{
    const bool invariato = nomeCampo == g_nome && testo == g_testo;
    // The name is used up by the check, so a second question about the same field answers false
    // until salva runs again.
    g_nome.clear();
    return invariato;
}

void AzzeraValoreCampoSalvato()
{
    // The name stays, so the field then counts as unchanged only if its text is empty.
    g_testo.clear();
}
QString nome()
{
    return g_nome;
}
QString testo()
{
    return g_testo;
}
} // namespace CampoSalvato
