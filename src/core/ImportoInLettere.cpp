/*
 * Spells numbers in Italian words. Each NumeroInLettere first formats its number through
 * MascheraCifre, then inLettere splits the text at the comma and has spezzaCifre spell the two
 * halves, naming the fraction by its number of decimals. spezzaCifre cuts long numbers into pieces
 * that cammino can spell, and cammino looks each digit up by position in the constant tables.
 * InteroInLettere checks its digits and goes straight to spezzaCifre.
 */
#include "core/ImportoInLettere.h"

#include "core/Formattazione.h"

namespace {

// In this and the tables below the digit is the index, and the entry for 0 is empty wherever a
// zero is not spoken, so zeros need no test of their own.
const char *const unita[] = {"", "uno", "due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove"};
const char *const dieci[] = {"dieci",
                             "undici",
                             "dodici",
                             "tredici",
                             "quattordici",
                             "quindici",
                             "sedici",
                             "diciassette",
                             "diciotto",
                             "diciannove"};
const char *const decine[]
    = {"", "", "venti", "trenta", "quaranta", "cinquanta", "sessanta", "settanta", "ottanta", "novanta"};
const char *const centinaia[] = {"",
                                 "cento",
                                 "duecento",
                                 "trecento",
                                 "quattrocento",
                                 "cinquecento",
                                 "seicento",
                                 "settecento",
                                 "ottocento",
                                 "novecento"};
const char *const migliaiaSole[]
    = {"", "mille", "duemila", "tremila", "quattromila", "cinquemila", "seimila", "settemila", "ottomila", "novemila"};
const char *const milioniSoli[] = {"",
                                   "unmilione",
                                   "duemilioni",
                                   "tremilioni",
                                   "quattromilioni",
                                   "cinquemilioni",
                                   "seimilioni",
                                   "settemilioni",
                                   "ottomilioni",
                                   "novemilioni"};
const char *const miliardi[] = {"",
                                "unmiliardo",
                                "duemiliardi",
                                "tremiliardi",
                                "quattromiliardi",
                                "cinquemiliardi",
                                "seimiliardi",
                                "settemiliardi",
                                "ottomiliardi",
                                "novemiliardi"};
const char *const nomiDecimali[]
    = {"", "decimi", "centesimi", "millesimi", "decimillesimi", "centimillesimi", "milionesimi", "", ""};

// Appends a number from 0 to 99; 0 and 0 append nothing.
void dueCifre(QString &t, int decina, int unita_)
{
    if (decina == 0) {
        t += QLatin1String(unita[unita_]);
    } else if (decina == 1) {
        t += QLatin1String(dieci[unita_]);
    } else {
        t += QLatin1String(decine[decina]);
        // The tens lose their last vowel before "uno" and "otto": 21 is "ventuno" and 28
        // "ventotto", but 23 is "ventitre".
        if (unita_ == 1 || unita_ == 8) {
            t.chop(1);
            t += QLatin1String(unita[unita_]);
        } else if (unita_ != 0) {
            t += QLatin1String(unita[unita_]);
        }
    }
}

// The digit walk over at most ten digits, positions counted from the right.
QString cammino(const QString &cifre)
{
    const qsizetype l = cifre.size();
    // The digit's value indexes the tables unchecked, and digitValue gives -1 for anything that is
    // not a digit, so only digits may reach this function.
    auto cifra = [&](qsizetype pos) { return cifre.at(l - pos).digitValue(); };
    QString t;
    QString gruppo;
    for (qsizetype pos = l; pos >= 1; --pos) {
        const int c = cifra(pos);
        switch (pos) {
        case 10:
            t += QLatin1String(miliardi[c]);
            break;
        case 9:
            // Remembered from the hundreds because the word is added after the tens and units,
            // which may both be zero: in 300000 "trecento" comes from here and "mila" from the
            // next pair.
            gruppo = c != 0 ? QStringLiteral("milioni") : QString();
            t += QLatin1String(centinaia[c]);
            break;
        case 8:
        case 5: {
            // Tens and units of the millions or thousands are spelt together, since 10 to 19 have
            // words of their own. The extra --pos skips the units just used, so the loop resumes
            // at the next hundreds.
            const int u = cifra(pos - 1);
            if (c != 0 || u != 0)
                gruppo = pos == 8 ? QStringLiteral("milioni") : QStringLiteral("mila");
            dueCifre(t, c, u);
            t += gruppo;
            --pos;
            break;
        }
        // Reached only by a text of exactly seven digits, as in longer ones the pair above has
        // already taken this digit; position 4 works the same way for four digits. Hence tables
        // that join digit and group, such as "unmilione" and "mille".
        case 7:
            t += QLatin1String(milioniSoli[c]);
            break;
        case 6:
            gruppo = c != 0 ? QStringLiteral("mila") : QString();
            t += QLatin1String(centinaia[c]);
            break;
        case 4:
            t += QLatin1String(migliaiaSole[c]);
            break;
        case 3:
            t += QLatin1String(centinaia[c]);
            break;
        case 2:
            dueCifre(t, c, cifra(1));
            --pos;
            break;
        case 1:
            t += QLatin1String(unita[c]);
            break;
        default:
            break;
        }
    }
    return t;
}

// Numbers of ten billion and more: the count of billions spelt on its own, "miliardi", then
// the walk over the last nine digits, so that no digit is dropped.
QString spezzaCifre(QString cifre)
{
    if (cifre.size() <= 10)
        return cammino(cifre);
    // Leading zeros spell nothing: "001000000000" is one billion, not a group of billions.
    while (cifre.size() > 10 && cifre.startsWith(QLatin1Char('0')))
        cifre.remove(0, 1);
    if (cifre.size() <= 10)
        return cammino(cifre);
    // At least eleven digits remain, so there are two or more above the last nine. "25000000000"
    // splits into "25" and nine zeros, giving "venticinquemiliardi"; an upper part longer than ten
    // digits is split again by the recursion.
    const QString alte = cifre.left(cifre.size() - 9);
    if (alte.count(QLatin1Char('0')) == alte.size())
        return cammino(cifre.right(9));
    return spezzaCifre(alte) + QStringLiteral("miliardi") + cammino(cifre.right(9));
}

QString inLettere(const QString &formattato)
{
    QString t = formattato;
    if (t.endsWith(QLatin1Char(',')))
        t.chop(1);
    // A negative amount has no words on a bill: refused, never printed as its opposite.
    if (t.startsWith(QLatin1Char('-')))
        return {};
    // Without a comma the whole text is the integer part and no fraction is spelt.
    const qsizetype virgola = t.indexOf(QLatin1Char(','));
    const QString intera = virgola < 0 ? t : t.left(virgola);
    const QString decimali = virgola < 0 ? QString() : t.mid(virgola + 1);
    const QString testoIntero = spezzaCifre(intera).toUpper();
    if (decimali.isEmpty())
        return testoIntero;
    // The number of decimals picks the name of the fraction: "12,5" ends in "CINQUE DECIMI" and
    // "12,05" in "CINQUE CENTESIMI". The limit of 8 keeps the index inside the table.
    return testoIntero + QStringLiteral(" e ") + spezzaCifre(decimali).toUpper() + QLatin1Char(' ')
           + QString::fromLatin1(nomiDecimali[qMin<qsizetype>(decimali.size(), 8)]).toUpper();
}

// No grouping and no padding zeros: a thousands point would reach cammino as if it were a digit.
// Eight decimals at most, the last index of nomiDecimali.
const QString MascheraCifre = QStringLiteral("##########.########");

} // namespace

QString InteroInLettere(const QString &cifre)
{
    // Compared with '0' and '9' directly, so a sign, a blank or a digit of another script gives
    // the empty text. An empty input passes and also spells nothing.
    for (const QChar c : cifre)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return spezzaCifre(cifre);
}

QString NumeroInLettere(double numero)
{
    return inLettere(FormattaMaschera(numero, MascheraCifre));
}

QString NumeroInLettere(Valuta importo)
{
    return inLettere(FormattaMaschera(importo, MascheraCifre));
}

QString NumeroInLettere(const QString &numero)
{
    // Read exactly, digit by digit, so that long amounts keep all their digits.
    if (const auto t = FormattaMaschera(numero, MascheraCifre))
        return inLettere(*t);
    // A text outside the regional format is read by the number it starts with; one that starts
    // with none counts as 0 and so gives the empty text.
    return NumeroInLettere(NumNullToZero(numero));
}
