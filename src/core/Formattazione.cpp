/*
 * Turns numbers, currency amounts, codes and dates into Italian-style text and back, and does the
 * rounding that goes with it. Numeric masks work on a Decimale, a number held as digit strings: a
 * double, a Valuta or a typed text is converted to one, and formatta() rounds it, pads it and
 * inserts the separators. Reading goes the opposite way through leggiRegionale(), so several
 * helpers round by formatting a value and reading the text back. Default decimal places come from
 * the current Sessione, and a hook in the shared parametriFormato() can override them for a single
 * currency. Dates follow their own path, where leggiData() is the one parser of date text behind
 * the checks and formatters.
 */
#include "core/Formattazione.h"

#include "core/Sessione.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <tuple>

// Hands out a reference to one object that lives as long as the program, built at the first call,
// so a field set through it holds for later formatting calls.
ParametriFormato &parametriFormato()
{
    static ParametriFormato p;
    return p;
}

namespace {

// A non-negative decimal number as digit strings, plus its sign: the value a mask rounds.
struct Decimale
{
    bool negativo = false;
    QString intera;   // no leading zeros (empty for 0)
    QString frazione; // as many digits as known

    // A mask rounding within the first 15 significant digits rounds the value those digits
    // stand for (1.005 and 0.145 * 3 = 0.43499999999999994 round up at two decimals); a mask
    // showing more digits shows the shortest text that reads back as the same number, so no
    // stored digit is lost.
    static Decimale daDouble(double v, int decimali)
    {
        // NaN, the infinities and both zeros leave here as an empty, non-negative Decimale, so a
        // mask shows them as zero.
        Decimale d;
        if (!std::isfinite(v) || v == 0.0)
            return d;
        d.negativo = v < 0;
        const double a = std::fabs(v);
        // The shortest image is tried first. For 0.145 * 3 it has 17 digits and exponent -1; at
        // two decimals -1 + 1 + 2 is within 15, so the digits are taken again as 435000000000000,
        // and the later rounding sees 0.435 and gives 0.44.
        auto [cifre, esponente] = immagine(a, std::nullopt);
        if (cifre.size() > 15 && esponente + 1 + decimali <= 15)
            std::tie(cifre, esponente) = immagine(a, 15);
        // Places the point among the digits. 1234.5 has digits 12345 and exponent 3, so four
        // digits go before the point; 0.00123 has exponent -3, so two zeros go ahead of 123 in the
        // fraction; 5e20 needs twenty zeros after its single digit.
        const int puntoDopo = esponente + 1; // digits before the decimal point
        if (puntoDopo <= 0) {
            d.frazione = QString(-puntoDopo, QLatin1Char('0')) + cifre;
        } else if (puntoDopo >= cifre.size()) {
            d.intera = cifre + QString(puntoDopo - cifre.size(), QLatin1Char('0'));
        } else {
            d.intera = cifre.left(puntoDopo);
            d.frazione = cifre.mid(puntoDopo);
        }
        d.normalizza();
        return d;
    }

    // The significant digits of a positive number and the exponent of the first: the shortest
    // that read back as the number, or as many as asked, rounded.
    static std::pair<QString, int> immagine(double a, std::optional<int> cifreSignificative)
    {
        char buf[64];
        // In scientific form the precision counts the digits after the point, hence one less than
        // the significant digits wanted.
        const auto r = cifreSignificative ? std::to_chars(buf,
                                                          buf + sizeof buf,
                                                          a,
                                                          std::chars_format::scientific,
                                                          *cifreSignificative - 1)
                                          : std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
        const QString e = QString::fromLatin1(buf, r.ptr - buf); // d.dddde+XX
        const qsizetype pe = e.indexOf(QLatin1Char('e'));
        return {e.left(pe).remove(QLatin1Char('.')), e.mid(pe + 1).toInt()};
    }

    // Works on the raw integer, which counts ten-thousandths, so no binary fraction enters: 12345
    // becomes 1 and 2345.
    static Decimale daValuta(Valuta v)
    {
        Decimale d;
        const std::int64_t g = v.grezzo();
        d.negativo = g < 0;
        // The smallest 64-bit value has no positive counterpart, so 1 is added before the sign
        // change and given back in unsigned arithmetic; a plain -g would overflow there.
        const std::uint64_t a = d.negativo ? std::uint64_t(-(g + 1)) + 1 : std::uint64_t(g);
        d.intera = QString::number(a / 10000);
        // The padding keeps the place of the digits: a remainder of 50 is 0050, that is 0.005 and
        // not 0.5.
        d.frazione = QString::number(a % 10000).rightJustified(4, QLatin1Char('0'));
        d.normalizza();
        return d;
    }

    // Brings the digits to a single form: no leading zeros before the point, no trailing ones
    // after it. Run it after each change to the strings, because zero() recognises a zero by both
    // being empty.
    void normalizza()
    {
        qsizetype i = 0;
        while (i < intera.size() && intera.at(i) == QLatin1Char('0'))
            ++i;
        intera = intera.mid(i);
        while (frazione.endsWith(QLatin1Char('0')))
            frazione.chop(1);
    }

    bool zero() const { return intera.isEmpty() && frazione.isEmpty(); }

    // Half away from zero at `decimali` places (the sign is kept apart, so this is on the
    // magnitude).
    void arrotonda(int decimali)
    {
        if (decimali < 0)
            decimali = 0;
        // With no more digits than asked there is nothing to round; past this test the index
        // `decimali` is valid in the fraction.
        if (frazione.size() <= decimali)
            return;
        // The first dropped digit alone decides, since the ones after it cannot bring a magnitude
        // from below the half up to it.
        const bool su = frazione.at(decimali) >= QLatin1Char('5');
        frazione.truncate(decimali);
        if (su) {
            // The carry runs over integer and fraction as one string. 9.996 at two decimals is cut
            // to 999, becomes 000 and takes a 1 in front: 1000, split again into 10 and 00. With
            // 0.5 at no decimals the string is empty, and the same prepend yields 1.
            QString tutte = intera + frazione;
            qsizetype i = tutte.size() - 1;
            while (i >= 0 && tutte.at(i) == QLatin1Char('9')) {
                tutte[i] = QLatin1Char('0');
                --i;
            }
            if (i < 0)
                tutte.prepend(QLatin1Char('1'));
            else
                tutte[i] = QChar(tutte.at(i).unicode() + 1);
            // Counted from the right, because a carry may have made the string one digit longer.
            intera = tutte.left(tutte.size() - decimali);
            frazione = tutte.right(decimali);
        }
        normalizza();
    }

    double toDouble() const
    {
        QString t = (negativo ? QStringLiteral("-") : QString()) + (intera.isEmpty() ? QStringLiteral("0") : intera);
        if (!frazione.isEmpty())
            t += QLatin1Char('.') + frazione;
        return t.toDouble();
    }
};

// The decimal places a mask shows ("0" and "#" after the point).
int decimaliMaschera(const QString &maschera)
{
    // Counts the places the way formatta() does, so the digits daDouble() picks suit the rounding
    // that follows.
    const qsizetype punto = maschera.indexOf(QLatin1Char('.'));
    if (punto < 0)
        return 0;
    int n = 0;
    for (const QChar c : QStringView(maschera).mid(punto + 1))
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            ++n;
    return n;
}

// Takes the number by value, as it rounds its own copy. In the mask a comma before the point asks
// for thousands groups, each "0" there for one guaranteed digit, and the signs after the point set
// the most and the fewest decimals. 1234.5 through "###,##0.00" gives "1.234,50". The count of "#"
// before the point limits nothing: longer numbers show whole.
QString formatta(Decimale d, const QString &maschera)
{
    const qsizetype punto = maschera.indexOf(QLatin1Char('.'));
    const QString mInt = punto < 0 ? maschera : maschera.left(punto);
    const QString mDec = punto < 0 ? QString() : maschera.mid(punto + 1);
    const bool gruppi = mInt.contains(QLatin1Char(','));
    const int minimoInteri = int(mInt.count(QLatin1Char('0')));
    int decimali = 0;
    int minimoDecimali = 0;
    for (const QChar c : mDec) {
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            ++decimali;
        // The position of the last "0" is the fewest decimals to show: "0.0#" gives at most two
        // and at least one.
        if (c == QLatin1Char('0'))
            minimoDecimali = decimali;
    }

    // Rounding comes before the integer part is padded and grouped, because its carry can add an
    // integer digit.
    d.arrotonda(decimali);

    QString intera = d.intera;
    // A mask without "0" before the point adds nothing here, so a zero has no integer digits at
    // all.
    if (intera.size() < minimoInteri)
        intera = intera.rightJustified(minimoInteri, QLatin1Char('0'));
    if (gruppi && intera.size() > 3) {
        QString g;
        const qsizetype n = intera.size();
        for (qsizetype i = 0; i < n; ++i) {
            // A point goes in wherever the digits still to come are a multiple of three: with
            // seven digits that is before the second and the fifth, 1.234.567.
            if (i > 0 && (n - i) % 3 == 0)
                g += QLatin1Char('.');
            g += intera.at(i);
        }
        intera = g;
    }
    // Filled up to the most decimals first, then cut back zero by zero down to the fewest, so
    // optional places show only when they hold something.
    QString frazione = d.frazione.leftJustified(decimali, QLatin1Char('0'), true);
    while (frazione.size() > minimoDecimali && frazione.endsWith(QLatin1Char('0')))
        frazione.chop(1);

    QString r = intera;
    // The comma follows from the mask having a point, even when no decimal is left after it;
    // TestoNumero() takes that comma off.
    if (punto >= 0)
        r += QLatin1Char(',') + frazione;
    // Tested after the rounding, so -0.001 at two decimals reads "0,00" without a minus.
    if (d.negativo && !d.zero())
        r.prepend(QLatin1Char('-'));
    return r;
}

// Has one group more than MascheraDecimali(), but as formatta() only looks for a comma and counts
// zeros, both masks give the same text.
QString mascheraNumero(int decimali)
{
    if (decimali <= 0)
        return QStringLiteral("###,###,###,###,##0");
    return QStringLiteral("###,###,###,###,##0.") + QString(decimali, QLatin1Char('0'));
}

// Accepts the plain digits 0 to 9 and no other script's. An empty string passes, which lets
// leggiRegionale() read ",5" and "5,".
bool soloCifre(QStringView s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Sign, integer digits with optional thousands points, optional decimal comma and digits.
std::optional<Decimale> leggiRegionale(const QString &testo)
{
    // Returns nothing when the text is not a number, so callers can tell that from a zero. Points
    // before the comma are dropped wherever they stand: "1.234,50" and "1234,5" read the same, and
    // "1.5" is 15. A second comma stays in the fraction and makes the digit check fail; a lone
    // sign or a lone point leaves both parts empty and is refused.
    QString t = testo.trimmed();
    Decimale d;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        d.negativo = t.startsWith(QLatin1Char('-'));
        t = t.mid(1).trimmed();
    }
    const qsizetype virgola = t.indexOf(QLatin1Char(','));
    QString intera = virgola < 0 ? t : t.left(virgola);
    const QString frazione = virgola < 0 ? QString() : t.mid(virgola + 1);
    intera.remove(QLatin1Char('.'));
    if (intera.isEmpty() && frazione.isEmpty())
        return std::nullopt;
    if (!soloCifre(intera) || !soloCifre(frazione))
        return std::nullopt;
    d.intera = intera;
    d.frazione = frazione;
    d.normalizza();
    return d;
}

} // namespace

// ---- Roundings -----------------------------------------------------------------------------

double ArrotondaMezzoSu(double valore, int decimali)
{
    // Away from a tie the double's own rounding gives what the decimal digits give, at a small
    // part of the text round trip: below 1e8 scaled units neither the binary error nor the cut
    // to fifteen digits moves a value across a tie by the margin. Near a tie, and for larger
    // values, the digits decide.
    if (decimali >= 0 && decimali <= 9 && std::isfinite(valore) && valore != 0) {
        // The quick path: 2.346 at two decimals scales to 234.6, well away from a half, and gives
        // 2.35. 1.005 scales to a hair under 100.5, inside the margin, so the digits below decide
        // and give 1.01.
        double scala = 1;
        for (int i = 0; i < decimali; ++i)
            scala *= 10;
        const double scalato = valore * scala;
        if (std::fabs(scalato) < 1e8 && std::fabs(std::fabs(scalato - std::trunc(scalato)) - 0.5) >= 1e-6) {
            const double r = double(std::llround(scalato)) / scala;
            return r == 0 ? std::copysign(0.0, valore) : r; // "-0" as the digits read back
        }
    }
    // Also the way for places outside 0 to 9 and for zero or non-finite values; the last come back
    // as 0.
    Decimale d = Decimale::daDouble(valore, decimali);
    d.arrotonda(decimali);
    return d.toDouble();
}

qint64 ArrotondaIntero(double valore)
{
    if (!std::isfinite(valore))
        return 0;
    return static_cast<qint64>(std::llrint(valore));
}

double ArrotondaPari(double valore, int decimali)
{
    if (!std::isfinite(valore))
        return 0;
    decimali = qBound(0, decimali, 9);
    long double scala = 1;
    for (int i = 0; i < decimali; ++i)
        scala *= 10;
    const long double scalato = static_cast<long double>(valore) * scala;
    // Beyond this size the scaled value would not fit the 64-bit integer of llrintl(), so the
    // number is returned unrounded.
    if (std::fabs(scalato) >= 9.2e18L)
        return valore;
    return static_cast<double>(static_cast<long double>(std::llrintl(scalato)) / scala);
}

// ---- Masks ---------------------------------------------------------------------------------

QString FormattaMaschera(double valore, const QString &maschera)
{
    // The mask is looked at first because the number of decimals decides which digits of the
    // double are used.
    return formatta(Decimale::daDouble(valore, decimaliMaschera(maschera)), maschera);
}

QString FormattaMaschera(Valuta valore, const QString &maschera)
{
    return formatta(Decimale::daValuta(valore), maschera);
}

// The typed digits go to the mask without passing through a double, so a long number loses none of
// them.
std::optional<QString> FormattaMaschera(const QString &testoNumero, const QString &maschera)
{
    const auto d = leggiRegionale(testoNumero);
    if (!d)
        return std::nullopt;
    return formatta(*d, maschera);
}

QString MascheraDecimali(int decimali)
{
    if (decimali <= 0)
        return QStringLiteral("###,###,###,##0");
    return QStringLiteral("###,###,###,##0.") + QString(decimali, QLatin1Char('0'));
}

// The decimals are "#", so 1.5 at two places shows "1,5" and not "1,50". With no "0" in the
// integer part either, 0.5 shows as ",5", and a zero without decimals as empty text.
QString MascheraDecimaliOpzionali(int decimali)
{
    if (decimali <= 0)
        return QStringLiteral("###,###,###,###");
    return QStringLiteral("###,###,###,###.") + QString(decimali, QLatin1Char('#'));
}

// ---- Reading ---------------------------------------------------------------------------------

std::optional<double> TestoInNumero(const QString &testo)
{
    const auto d = leggiRegionale(testo);
    if (!d)
        return std::nullopt;
    return d->toDouble();
}

std::optional<Valuta> TestoInValuta(const QString &testo)
{
    const auto d = leggiRegionale(testo);
    if (!d)
        return std::nullopt;
    // Rewritten as plain text with a decimal point, "1.234,5" to "1234.5", so the amount reaches
    // Valuta without a double in between.
    QString t = (d->negativo ? QStringLiteral("-") : QString())
                + (d->intera.isEmpty() ? QStringLiteral("0") : d->intera);
    if (!d->frazione.isEmpty())
        t += QLatin1Char('.') + d->frazione;
    return Valuta::daTesto(t);
}

// Makes a number of whatever a field or a control holds. The order matters: real numeric types
// first, then Valuta, then text in the regional form, and last the number the text begins with.
// What fits none of them counts as 0, so an unreadable value cannot be told from a true zero.
double NumNullToZero(const QVariant &valore)
{
    if (valore.isNull() || !valore.isValid())
        return 0;
    switch (valore.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return valore.toDouble();
    case QMetaType::Bool:
        // True counts as -1, so a caller testing for 1 would miss it.
        return valore.toBool() ? -1 : 0;
    default:
        break;
    }
    if (valore.userType() == qMetaTypeId<Valuta>())
        return valore.value<Valuta>().toDouble();
    const QString t = valore.toString();
    if (t.trimmed().isEmpty())
        return 0;
    // The regional form wins where both would match: "1.234" is 1234. Only text it refuses, such
    // as "12.5 kg", reaches the pattern below and gives 12.5.
    if (const auto n = TestoInNumero(t))
        return *n;
    // The number the text starts with, read with a decimal point.
    static const QRegularExpression inizio(QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+))"));
    const auto m = inizio.match(t);
    if (!m.hasMatch())
        return 0;
    return m.captured(1).toDouble();
}

namespace {

// The turning point is 30: 29 becomes 2029 and 30 becomes 1930.
int annoDueCifre(int aa)
{
    return aa < 30 ? 2000 + aa : 1900 + aa;
}

// Reads day/month/year, then year-month-day, each with an optional time that is not returned. In
// the first form the \2 demands the same separator twice, so "1/2-2024" is refused.
QDate leggiData(const QString &testo)
{
    static const QRegularExpression dmy(QStringLiteral(
        "^\\s*(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{1,4})(?:\\s+(\\d{1,2})[.:](\\d{2})(?:[.:](\\d{2}))?)?\\s*$"));
    static const QRegularExpression iso(
        QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    auto m = dmy.match(testo);
    if (m.hasMatch()) {
        const int g = m.captured(1).toInt();
        const int me = m.captured(3).toInt();
        const QString a = m.captured(4);
        int anno = a.toInt();
        // One or two digits get a century, four are taken as they are, three are refused.
        if (a.size() <= 2)
            anno = annoDueCifre(anno);
        else if (a.size() == 3)
            return {};
        // An hour out of range makes the whole text no date, though the time itself is dropped.
        // Missing seconds read as 0 and pass.
        if (!m.captured(5).isEmpty()) {
            if (m.captured(5).toInt() > 23 || m.captured(6).toInt() > 59 || m.captured(7).toInt() > 59)
                return {};
        }
        return QDate(anno, me, g); // invalid when the day does not exist
    }
    m = iso.match(testo);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return {};
}

} // namespace

// Takes real dates as they are and parses only text. Numbers and other types give an invalid date,
// so a plain number does not pass as a day count.
QDate TestoInData(const QVariant &valore)
{
    if (valore.isNull() || !valore.isValid())
        return {};
    if (valore.typeId() == QMetaType::QDate)
        return valore.toDate();
    if (valore.typeId() == QMetaType::QDateTime)
        return valore.toDateTime().date();
    if (valore.typeId() != QMetaType::QString && valore.typeId() != QMetaType::QByteArray)
        return {};
    const QDate d = leggiData(valore.toString());
    return d.isValid() ? d : QDate();
}

bool IsData(const QVariant &valore)
{
    return TestoInData(valore).isValid();
}

// Hours and minutes are required, seconds optional, with point or colon between them. The pattern
// checks only the shape; "25.10" matches and becomes an invalid QTime.
QTime TestoInOra(const QString &testo)
{
    static const QRegularExpression ora(QStringLiteral("^\\s*(\\d{1,2})[.:](\\d{2})(?:[.:](\\d{2}))?\\s*$"));
    const auto m = ora.match(testo);
    if (!m.hasMatch())
        return {};
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
}

// ---- Numbers to text -----------------------------------------------------------------------

namespace {

// Without a currency code the company's places apply, and `prezzo` picks those for prices. With a
// code `prezzo` has no effect: the company's amount places are the fallback, replaced when the
// hook is set and returns a value. A negative setting counts as 0.
int decimaliImporto(const QString &codiceValuta, bool prezzo)
{
    const ParametriFormato &p = parametriFormato();
    const Sessione &s = Sessione::corrente();
    int decimali = prezzo ? s.azienda.DecimaliPrezziValutaConto : s.azienda.DecimaliImporti;
    if (!codiceValuta.trimmed().isEmpty()) {
        decimali = s.azienda.DecimaliImporti;
        if (p.decimaliValuta)
            if (const auto d = p.decimaliValuta(codiceValuta))
                decimali = *d;
    }
    return decimali < 0 ? 0 : decimali;
}

} // namespace

QString FormattaImporto(Valuta importo, const QString &codiceValuta, bool prezzo)
{
    return FormattaMaschera(importo, MascheraDecimali(decimaliImporto(codiceValuta, prezzo)));
}

QString FormattaNumero(double numero, int decimali)
{
    return FormattaMaschera(numero, mascheraNumero(decimali));
}

QString FormattaQuantita(double numero, std::optional<int> decimali)
{
    // The optional separates an explicit 0, which is honoured, from no request, which takes the
    // company's quantity places.
    return FormattaNumero(numero, decimali ? *decimali : Sessione::corrente().azienda.DecimaliQuantita);
}

QString FormattaCambio(double cambio)
{
    return FormattaNumero(cambio, Sessione::corrente().azienda.DecimaliCambi);
}

// Null, unreadable and zero values all become empty text. The mask has no comma, so 12345 stays
// without a thousands point.
QString FormattaInteroOVuoto(const QVariant &numero)
{
    const double n = NumNullToZero(numero);
    if (n == 0)
        return {};
    return FormattaMaschera(n, QStringLiteral("####"));
}

// Eight fixed decimals, so 1.5 gives "1.50000000". The mask must stay without a comma: grouping
// points would be indistinguishable from the decimal point put in here.
QString NumeroInTestoPunto(double numero)
{
    return FormattaMaschera(numero, QStringLiteral("####################0.00000000"))
        .replace(QLatin1Char(','), QLatin1Char('.'));
}

// A swap of characters only, with no parsing: " 12,5 " becomes "12.5", and text that is not a
// number passes through as well.
QString VirgolaInPunto(const QVariant &valore)
{
    if (valore.isNull())
        return {};
    return TrimSpazi(valore.toString()).replace(QLatin1Char(','), QLatin1Char('.'));
}

// Up to fifteen decimals, without closing zeros. 0.1 + 0.2, stored as 0.30000000000000004, is read
// at fifteen significant digits and shows "0,3".
QString TestoNumero(double numero)
{
    QString t = FormattaMaschera(numero, QStringLiteral("0.###############"));
    // A whole number comes out of the mask as "3,", and the bare comma goes.
    if (t.endsWith(QLatin1Char(',')))
        t.chop(1);
    return t;
}

// Text in, plain number out, with a decimal point and no grouping: "1.234,50" gives "1234.5", and
// a null gives "0".
QString ConvertiInNumero(const QVariant &valore)
{
    return TestoNumero(NumNullToZero(valore)).replace(QLatin1Char(','), QLatin1Char('.'));
}

double ArrotondaImporto(Valuta importo, const QString &codiceValuta)
{
    // Back through the displayed text, so the amount is exactly the one the user sees.
    const QString t = FormattaImporto(importo, codiceValuta, false);
    return TestoInNumero(t).value_or(0);
}

// Rounds the double directly, halves away from zero, instead of going through the displayed text
// as the Valuta overload does.
double ArrotondaImporto(double importo, const QString &codiceValuta)
{
    return ArrotondaMezzoSu(importo, decimaliImporto(codiceValuta, false));
}

// Integer arithmetic on ten-thousandths, halves away from zero. At two places the step is 100:
// 1.2350 is 12350, the remainder 50 is half a step, so 12300 goes up to 12400, or 1.24. Four
// places or more have nothing to round, and negative places count as 0.
Valuta ArrotondaValuta(Valuta importo, int decimali)
{
    if (decimali >= 4)
        return importo;
    qint64 passo = 1;
    for (int i = decimali < 0 ? 0 : decimali; i < 4; ++i)
        passo *= 10;
    const qint64 v = importo.grezzo();
    // The remainder takes the sign of the amount, so the base is cut towards zero and the step is
    // added on the same side: -1.2350 becomes -1.24.
    const qint64 resto = v % passo;
    qint64 base = v - resto;
    if (2 * (resto < 0 ? -resto : resto) >= passo)
        base += resto < 0 ? -passo : passo;
    return Valuta::daGrezzo(base);
}

Valuta ArrotondaValuta(Valuta importo, const QString &codiceValuta)
{
    return ArrotondaValuta(importo, decimaliImporto(codiceValuta, false));
}

// Gives the value FormattaNumero() would display, by reading that text back.
double ArrotondaDecimali(double numero, int decimali)
{
    return TestoInNumero(FormattaNumero(numero, decimali)).value_or(0);
}

// ---- Codes -----------------------------------------------------------------------------------

QString FormattaCodice6Cifre(const QVariant &valore)
{
    // A zero, null or unreadable code becomes empty text, so no code is shown as 000000. 123 gives
    // "000123", and a code longer than six digits is not cut.
    const double n = NumNullToZero(valore);
    return n == 0 ? QString() : FormattaMaschera(n, QStringLiteral("000000"));
}

QString FormattaCodice3Cifre(const QVariant &valore)
{
    const double n = NumNullToZero(valore);
    return n == 0 ? QString() : FormattaMaschera(n, QStringLiteral("000"));
}

QString FormattaCodice3CifreBis(const QVariant &valore)
{
    return FormattaCodice3Cifre(valore);
}

// Only text that reads as a number is masked; "A12" comes back as it is. Unlike
// FormattaCodice6Cifre(), a typed "0" is kept and padded.
QString FormattaCodiceTesto(const QString &testo, const QString &maschera)
{
    if (const auto n = TestoInNumero(testo))
        return FormattaMaschera(*n, maschera);
    return testo;
}

QString FormattaCodice6CifreTesto(const QString &testo)
{
    if (testo.isEmpty())
        return {};
    return FormattaCodiceTesto(TrimSpazi(testo), QStringLiteral("000000"));
}

// Rewrites the caller's text in place; a text that does not start with a number, such as "A12",
// ends up empty.
void FormattaCodiceCliente(QString &testoCampo)
{
    testoCampo = FormattaCodice6Cifre(testoCampo);
}

// ---- Dates -----------------------------------------------------------------------------------

QString FormattaDataMaschera(const QDateTime &data, const QString &maschera)
{
    static const char *const mesi[] = {"gennaio",
                                       "febbraio",
                                       "marzo",
                                       "aprile",
                                       "maggio",
                                       "giugno",
                                       "luglio",
                                       "agosto",
                                       "settembre",
                                       "ottobre",
                                       "novembre",
                                       "dicembre"};
    if (!data.isValid())
        return {};
    const QDate d = data.date();
    const QTime t = data.time();
    QString r;
    // Tells the two meanings of "m" apart: after an hour it stands for minutes, until the next
    // day, month or year token. Separators leave it set, so "dd/mm/yyyy hh.mm" on 5 March 2024 at
    // 9:07 gives "05/03/2024 09.07".
    bool dopoOra = false;
    const QString m = maschera;
    qsizetype i = 0;
    // Length of the run of one letter from the current position, in either case. The branches cap
    // it, and what exceeds the cap is read as a new token.
    auto conta = [&](QChar c) {
        qsizetype n = 0;
        while (i + n < m.size() && m.at(i + n).toLower() == c)
            ++n;
        return n;
    };
    auto due = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    while (i < m.size()) {
        const QChar c = m.at(i).toLower();
        qsizetype n = 1;
        if (c == QLatin1Char('d')) {
            n = qMin<qsizetype>(conta(c), 2);
            r += n == 2 ? due(d.day()) : QString::number(d.day());
            dopoOra = false;
        } else if (c == QLatin1Char('m')) {
            n = qMin<qsizetype>(conta(c), 4);
            // One or two letters after an hour are minutes; three or four are still the month's
            // name, short ("mar") or full ("marzo").
            if (dopoOra && n <= 2)
                r += n == 2 ? due(t.minute()) : QString::number(t.minute());
            else if (n >= 3)
                r += n == 4 ? QString::fromLatin1(mesi[d.month() - 1])
                            : QString::fromLatin1(mesi[d.month() - 1]).left(3);
            else
                r += n == 2 ? due(d.month()) : QString::number(d.month());
            dopoOra = false;
        } else if (c == QLatin1Char('y')) {
            n = conta(c) >= 4 ? 4 : qMin<qsizetype>(conta(c), 2);
            r += n == 4 ? QString::number(d.year()).rightJustified(4, QLatin1Char('0')) : due(d.year() % 100);
            dopoOra = false;
        } else if (c == QLatin1Char('h')) {
            n = qMin<qsizetype>(conta(c), 2);
            r += n == 2 ? due(t.hour()) : QString::number(t.hour());
            dopoOra = true;
        } else if (c == QLatin1Char('n')) {
            n = qMin<qsizetype>(conta(c), 2);
            r += n == 2 ? due(t.minute()) : QString::number(t.minute());
        } else if (c == QLatin1Char('s')) {
            n = qMin<qsizetype>(conta(c), 2);
            r += n == 2 ? due(t.second()) : QString::number(t.second());
        } else {
            r += m.at(i);
        }
        // Each branch leaves at least 1 here, which is what keeps the loop moving.
        i += n;
    }
    return r;
}

QString TestoData(const QDate &data)
{
    if (!data.isValid())
        return {};
    return QStringLiteral("%1/%2/%3")
        .arg(data.day(), 2, 10, QLatin1Char('0'))
        .arg(data.month(), 2, 10, QLatin1Char('0'))
        .arg(data.year(), 4, 10, QLatin1Char('0'));
}

// The hour is not padded, the other two are: 9.05.00.
QString TestoOra(const QTime &ora)
{
    if (!ora.isValid())
        return {};
    return QStringLiteral("%1.%2.%3")
        .arg(ora.hour())
        .arg(ora.minute(), 2, 10, QLatin1Char('0'))
        .arg(ora.second(), 2, 10, QLatin1Char('0'));
}

// Text that is no date gives a null value, whereas FormattaDataBreve() returns the value it was
// given.
QVariant FormattaData(const QVariant &valore)
{
    const QDate d = TestoInData(valore);
    if (!d.isValid())
        return QVariant();
    return TestoData(d);
}

QVariant FormattaDataBreve(const QVariant &valore)
{
    const QDate d = TestoInData(valore);
    if (!d.isValid())
        return valore;
    // The second remainder keeps the two digits positive for a negative year.
    return QStringLiteral("%1/%2/%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(((d.year() % 100) + 100) % 100, 2, 10, QLatin1Char('0'));
}

// Needs a whole number from 1 to 12, as a number or as text; 3.5, 0 and 13 give empty text instead
// of an index outside the table.
QString GetNomeMese(const QVariant &mese)
{
    static const char *const nomi[] = {"Gennaio",
                                       "Febbraio",
                                       "Marzo",
                                       "Aprile",
                                       "Maggio",
                                       "Giugno",
                                       "Luglio",
                                       "Agosto",
                                       "Settembre",
                                       "Ottobre",
                                       "Novembre",
                                       "Dicembre"};
    const double n = NumNullToZero(mese);
    if (n < 1 || n > 12 || n != std::floor(n))
        return {};
    return QString::fromLatin1(nomi[int(n) - 1]);
}

// Weeks start on Monday, and week 1 is the first with at least four days in the year. In 2023, 1
// January is a Sunday, so week 1 starts on the 2nd and 10 January, eight days later, is in week 2.
// Days before that Monday return 0, as an invalid date does, and not the last week of the year
// before.
int GetNumeroSettimana(const QVariant &data)
{
    const QDate d = TestoInData(data);
    if (!d.isValid())
        return 0;
    const QDate primo(d.year(), 1, 1);
    const int w = primo.dayOfWeek(); // Monday 1 .. Sunday 7
    const QDate inizio = w <= 4 ? primo.addDays(-(w - 1)) : primo.addDays(8 - w);
    if (d < inizio)
        return 0;
    return 1 + int(inizio.daysTo(d) / 7);
}

// Asks the date parser whether 29 February exists, so a two-digit year gets its century first: 24
// is taken as 2024.
bool IsAnnoBisestile(int anno)
{
    return IsData(QStringLiteral("29/02/") + QString::number(anno));
}

// Completes a date in place, leaving it untouched when no attempt gives a valid one. It counts on
// the day and month filling the first six characters with their separators, as in "05/03/".
void CompletaAnnoData(QString &testo, const QDate &oggi)
{
    if (IsData(testo))
        return;
    // The text as a whole is no date but its first eight characters are, as in "05/03/24__": the
    // year is written out as 2024.
    if (IsData(testo.left(8))) {
        const QString nuovo = testo.left(6) + QStringLiteral("20") + testo.mid(6, 2);
        if (IsData(nuovo)) {
            testo = nuovo;
            return;
        }
    }
    // The year's place holds nothing usable, so the year of `oggi` is put there: "05/03/" becomes
    // "05/03/2024" during 2024.
    const QString conAnno = testo.left(6) + QString::number(oggi.year()).rightJustified(4, QLatin1Char('0'));
    if (IsData(conAnno))
        testo = conAnno;
}

// ---- Fixed widths ----------------------------------------------------------------------------

QString TrimSpazi(const QString &testo)
{
    // Takes off blanks only; tabs and line ends stay, which QString::trimmed() would remove.
    qsizetype i = 0;
    qsizetype j = testo.size();
    while (i < j && testo.at(i) == QLatin1Char(' '))
        ++i;
    while (j > i && testo.at(j - 1) == QLatin1Char(' '))
        --j;
    return testo.mid(i, j - i);
}

namespace {

// Trims the caller's text; the blanks it is short of the width (negative when too long).
qsizetype spaziMancanti(QString &testo, int &larghezza)
{
    testo = TrimSpazi(testo);
    // The width goes back through the reference, so the callers cut and pad with the corrected
    // value.
    larghezza = qMax(larghezza, 0);
    return larghezza - testo.size();
}

} // namespace

// Returns exactly the width asked, filling with blanks or cutting the end. The caller's own text
// is changed as well: it is left trimmed.
QString AllineaTestoSinistra(QString &testo, int larghezza)
{
    const qsizetype d = spaziMancanti(testo, larghezza);
    return d < 0 ? testo.left(larghezza) : testo + QString(d, QLatin1Char(' '));
}

// Too long a text loses its end here too, keeping its first characters.
QString AllineaTestoDestra(QString &testo, int larghezza)
{
    const qsizetype d = spaziMancanti(testo, larghezza);
    return d < 0 ? testo.left(larghezza) : QString(d, QLatin1Char(' ')) + testo;
}

QString AllineaTestoCentro(QString &testo, int larghezza)
{
    const qsizetype d = spaziMancanti(testo, larghezza);
    // With an odd number of blanks the extra one goes to the right: "ab" in five places has one
    // before and two after.
    return d < 0 ? testo.left(larghezza)
                 : QString(d / 2, QLatin1Char(' ')) + testo + QString(d - d / 2, QLatin1Char(' '));
}

namespace {

// Lays the text out as rows of a fixed width in a single string without line ends, breaking after
// a blank where it can. "uno due tre" at width 6 gives "uno   due   tre": two rows filled to six
// characters and the last left short. The caller's text stays trimmed, with its line ends turned
// into blanks if `aCapo` is set.
QString dividi(QString &testo, int larghezza, bool aCapo, bool controllaLunghezza)
{
    testo = TrimSpazi(testo);
    if (aCapo) {
        testo.replace(QLatin1Char('\r'), QLatin1Char(' '));
        testo.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    // The loop below advances only with a positive width.
    if (larghezza <= 0)
        return testo;
    // The flag matters just for a text exactly as long as the width. With it "ab cd" at 5 stays
    // one row; without it the loop sees a full piece and breaks it at the blank, giving "ab   cd".
    if (controllaLunghezza && testo.size() <= larghezza)
        return testo;
    QString r;
    qsizetype p = 0;
    for (;;) {
        const QString pezzo = testo.mid(p, larghezza);
        // A piece shorter than the width is the end of the text, even when it is empty because the
        // last row came out full.
        if (pezzo.size() < larghezza) {
            r += pezzo;
            break;
        }
        qsizetype j = -1;
        // Looks backwards for the last blank of the piece. The blank stays on its row and the next
        // row starts after it. One in first position is ignored, and a piece without any other is
        // cut at the width.
        for (qsizetype k = larghezza - 1; k >= 1; --k)
            if (pezzo.at(k) == QLatin1Char(' ')) {
                j = k + 1;
                break;
            }
        if (j > 0) {
            r += pezzo.left(j) + QString(larghezza - j, QLatin1Char(' '));
            p += j;
        } else {
            r += pezzo;
            p += larghezza;
        }
    }
    return r;
}

} // namespace

QString DividiTestoInRighe(QString &testo, int larghezza, bool aCapo)
{
    return dividi(testo, larghezza, aCapo, true);
}

QString DividiTestoInRigheBis(QString &testo, int larghezza, bool aCapo)
{
    return dividi(testo, larghezza, aCapo, false);
}

// ---- Exchange rates --------------------------------------------------------------------------

Valuta DividiImportoPerCambio(Valuta importo, double &cambio)
{
    // The correction goes back to the caller, whose rate of 0 is 1 from here on; the other three
    // functions of this group do the same.
    if (cambio == 0)
        cambio = 1;
    return Valuta::daDouble(importo.toDouble() / cambio);
}

Valuta MoltiplicaImportoPerCambio(Valuta importo, double &cambio)
{
    if (cambio == 0)
        cambio = 1;
    return Valuta::daDouble(importo.toDouble() * cambio);
}

double DividiDoublePerCambio(double valore, double &cambio)
{
    if (cambio == 0)
        cambio = 1;
    return valore / cambio;
}

double MoltiplicaDoublePerCambio(double valore, double &cambio)
{
    if (cambio == 0)
        cambio = 1;
    return valore * cambio;
}

float CalcolaPercentuale(Valuta totale, Valuta parte)
{
    // Without a total there is no share to speak of, and the division is avoided: 25 of 200 gives
    // 12.5, 25 of 0 gives 0.
    if (totale.zero())
        return 0;
    return float(parte.toDouble() / totale.toDouble() * 100.0);
}

// For use as a divisor or factor, where 1 leaves the other value as it is.
double UnoSeZero(double valore)
{
    return valore == 0 ? 1 : valore;
}
