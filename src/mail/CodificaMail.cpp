/*
 * Turns text, bytes and dates into the character forms a mail message is written in, and reads
 * Base64 back. Apart from the random part of the message id, each result depends on the arguments
 * alone. Header texts first lose their line ends and then, by their characters, stay plain or
 * become encoded words; a display name takes the same path when it is not ASCII. Body text has its
 * own two functions, one for line length and line ends, one for quoted-printable.
 */
#include "mail/CodificaMail.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstring>

namespace CodificaMail {

namespace {

const char Alfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
constexpr int LunghezzaRigaBase64 = 76;
constexpr int LunghezzaRigaQp = 76;
// 36 bytes make 48 Base64 characters: a folded line with its encoded word stays within 76.
constexpr int ByteParola = 36;
constexpr int RigaMassima = 998;

// Control characters, the tab included, count as not ASCII, so a text holding one gets encoded. An
// empty text passes.
bool soloAscii(const QString &t)
{
    for (QChar c : t)
        if (c.unicode() > 126 || c.unicode() < 32)
            return false;
    return true;
}

QString senzaFineRiga(QString t)
{
    // CR LF goes first so that the pair gives one blank, not two. A line end left in a header
    // would start a new header line.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

QByteArray esadecimale(quint32 v)
{
    return QByteArray::number(v, 16).toUpper().rightJustified(8, '0');
}

} // namespace

QByteArray base64InRighe(const QByteArray &dati)
{
    const QByteArray b = dati.toBase64();
    QByteArray r;
    // Room for two bytes per full line plus the last line end: 100 bytes give 136 characters, in
    // lines of 76 and 60.
    r.reserve(b.size() + b.size() / LunghezzaRigaBase64 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += LunghezzaRigaBase64) {
        r += b.mid(i, LunghezzaRigaBase64);
        r += "\r\n";
    }
    return r;
}

QByteArray quotedPrintable(const QByteArray &testo)
{
    static const char Esa[] = "0123456789ABCDEF";
    QByteArray r;
    const QList<QByteArray> righe = testo.split('\n');
    for (qsizetype n = 0; n < righe.size(); ++n) {
        QByteArray riga = righe[n];
        // The CR belongs to the line end, which is written again below; a CR elsewhere in the line
        // becomes =0D.
        if (riga.endsWith('\r'))
            riga.chop(1);
        int colonna = 0;
        for (qsizetype i = 0; i < riga.size(); ++i) {
            const auto c = static_cast<unsigned char>(riga[i]);
            const bool ultimo = i + 1 == riga.size();
            QByteArray pezzo;
            // A blank or tab closing a line is escaped, since transport may strip it.
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !ultimo))
                pezzo = QByteArray(1, static_cast<char>(c));
            else
                pezzo = QByteArray{"="} + Esa[c >> 4] + Esa[c & 15];
            // One column stays free for the "=" of the soft break. The piece is measured whole, so
            // an escape such as =C3 is never split over two lines.
            if (colonna + pezzo.size() > LunghezzaRigaQp - 1) {
                r += "=\r\n";
                colonna = 0;
            }
            r += pezzo;
            colonna += static_cast<int>(pezzo.size());
        }
        // The last piece gets no line end; a text that ends with one yields an empty last piece,
        // so its break is still written.
        if (n + 1 < righe.size())
            r += "\r\n";
    }
    return r;
}

QByteArray parolaIntestazione(const QString &testo)
{
    const QString t = senzaFineRiga(testo);
    if (soloAscii(t))
        return t.toLatin1();
    QList<QByteArray> parole;
    QByteArray pezzo;
    for (qsizetype i = 0; i < t.size(); ++i) {
        qsizetype lunghezza = 1;
        // Both halves of a surrogate pair are converted together; alone, neither has a UTF-8 form.
        if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate())
            lunghezza = 2;
        const QByteArray carattere = t.mid(i, lunghezza).toUtf8();
        i += lunghezza - 1;
        // Twenty "è" are 40 bytes: the first word takes 18 of them (36 bytes), the second the
        // other 2.
        if (pezzo.size() + carattere.size() > ByteParola) {
            parole << pezzo;
            pezzo.clear();
        }
        pezzo += carattere;
    }
    if (!pezzo.isEmpty())
        parole << pezzo;
    QByteArray r;
    for (const QByteArray &p : parole) {
        // Readers drop white space between adjacent encoded words, so the fold adds no blank to
        // the text.
        if (!r.isEmpty())
            r += "\r\n\t";
        r += "=?UTF-8?B?" + p.toBase64() + "?=";
    }
    return r;
}

QByteArray nomeVisualizzato(const QString &nome)
{
    const QString t = senzaFineRiga(nome);
    if (!soloAscii(t))
        return parolaIntestazione(t);
    QByteArray r = t.toLatin1();
    // Backslashes before quotes: the other order would double the backslashes just put before the
    // quotes.
    r.replace('\\', "\\\\");
    r.replace('"', "\\\"");
    return '"' + r + '"';
}

// The first character carries the byte count, then every three bytes become four characters of six
// bits each. "Cat" gives "#0V%T". Zero is written as a backquote, so no blank appears in the line.
QByteArray rigaUU(const QByteArray &pezzo)
{
    auto uu = [](int v) { return v == 0 ? '`' : static_cast<char>(32 + v); };
    QByteArray r(1, uu(static_cast<int>(pezzo.size())));
    for (qsizetype i = 0; i < pezzo.size(); i += 3) {
        const qsizetype resto = std::min<qsizetype>(3, pezzo.size() - i);
        const auto b0 = static_cast<unsigned char>(pezzo[i]);
        const auto b1 = resto > 1 ? static_cast<unsigned char>(pezzo[i + 1]) : 0;
        const auto b2 = resto > 2 ? static_cast<unsigned char>(pezzo[i + 2]) : 0;
        r += uu(b0 >> 2);
        r += uu(((b0 & 3) << 4) | (b1 >> 4));
        if (resto == 1) {
            r += "==";
            continue;
        }
        r += uu(((b1 & 15) << 2) | (b2 >> 6));
        if (resto == 2) {
            r += '=';
            continue;
        }
        r += uu(b2 & 63);
    }
    return r;
}

QByteArray decodificaBase64(const QByteArray &testo)
{
    QByteArray r;
    for (qsizetype i = 0; i < testo.size(); i += 4) {
        quint32 gruppo = 0;
        int validi = 0;
        for (qsizetype k = i; k < i + 4 && k < testo.size(); ++k) {
            const char *p = std::strchr(Alfabeto, testo[k]);
            // strchr also finds the terminating zero, so a zero byte needs its own test. Line ends
            // are rejected too: text folded by base64InRighe must be joined before it comes here.
            if (!p || testo[k] == '\0')
                return {};
            if (*p == '=')
                break;
            gruppo |= static_cast<quint32>(p - Alfabeto) << (18 - 6 * validi);
            ++validi;
        }
        // n valid characters carry n - 1 whole bytes: "QQ==" has two, the group is 0x410000 and
        // the one byte is "A".
        for (int b = 0; b < validi - 1; ++b)
            r += static_cast<char>((gruppo >> (16 - 8 * b)) & 0xFF);
    }
    return r;
}

QByteArray dataMessaggio(const QDateTime &quando)
{
    static const char *Giorni[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *Mesi[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = quando.date();
    const int scarto = quando.offsetFromUtc() / 60;
    // Sign and size are split so that -90 minutes gives -0130. The date must be valid, as its
    // weekday and month index the tables.
    const int assoluto = std::abs(scarto);
    return QStringLiteral("%1, %2 %3 %4 %5 %6%7%8")
        .arg(QLatin1String(Giorni[d.dayOfWeek() - 1]))
        .arg(d.day())
        .arg(QLatin1String(Mesi[d.month() - 1]))
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(quando.time().toString(QStringLiteral("HH:mm:ss")))
        .arg(scarto < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(assoluto / 60, 2, 10, QLatin1Char('0'))
        .arg(assoluto % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

// Days since 30 December 1899, then the fraction of the day in hundred-millionths, both in
// hexadecimal: noon on 1 January 1900 ends in 00000002.02FAF080. The same millisecond gives the
// same text.
QByteArray separatore(const QDateTime &quando)
{
    const auto giorno = static_cast<quint32>(QDate(1899, 12, 30).daysTo(quando.date()));
    const double frazione = quando.time().msecsSinceStartOfDay() / 86400000.0;
    const auto parte = static_cast<quint32>(std::llround(frazione * 100000000.0));
    return "----_=_NextPart_000_" + esadecimale(giorno) + '.' + esadecimale(parte);
}

QByteArray idMessaggio(const QDateTime &quandoUtc, const QString &dominio)
{
    QByteArray r = quandoUtc.toString(QStringLiteral("yyyyMMddHHmmsszzz")).toLatin1() + '.';
    // The bound keeps the index below the signs at the end of the alphabet, so only letters and
    // digits are drawn.
    for (int i = 0; i < 20; ++i)
        r += Alfabeto[QRandomGenerator::global()->bounded(61)];
    return r + '@' + dominio.toLatin1();
}

QString preparaCorpo(const QString &testo)
{
    if (testo.isEmpty())
        return {};
    // CR LF stands first in the pattern, otherwise the pair would count as two line ends.
    static const QRegularExpression FineRiga(QStringLiteral("\r\n|\r|\n"));
    QStringList uscita;
    for (QString riga : testo.split(FineRiga)) {
        while (riga.size() > RigaMassima) {
            // The blank stays at the end of the left part, hence the search from index 997. With
            // the last blank at 990, a line of 1500 is cut into 991 and 509; without blanks, into
            // 998 and 502.
            const qsizetype spazio = riga.lastIndexOf(QLatin1Char(' '), RigaMassima - 1);
            const qsizetype taglio = spazio >= 0 ? spazio + 1 : RigaMassima;
            uscita << riga.left(taglio);
            riga = riga.mid(taglio);
        }
        uscita << riga;
    }
    return uscita.join(QLatin1String("\r\n"));
}

} // namespace CodificaMail
