/*
 * Converts between Windows-1252 bytes and QString, and splits or joins text at line ends. Writing
 * goes from unisciRighe through codifica, which copies plain Latin-1 directly, hands other text to
 * iconv, and falls back on the table when iconv cannot finish. Reading goes from righe through
 * decodifica, which needs the table alone, to dividiRighe. A character without a byte is written
 * as a question mark, and the caller is not told of the loss.
 */
#include "core/TestoAnsi.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace TestoAnsi {

namespace {

// The 32 characters Windows-1252 puts in 0x80-0x9F (0 where the code page has none).
constexpr char16_t Cp1252Alti[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// iconv does the work; the table above is the fallback when the C library lacks the code page.
QByteArray conIconv(const char *da, const char *a, const QByteArray &ingresso, bool *ok)
{
    *ok = false;
    iconv_t cd = iconv_open(a, da);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray uscita(ingresso.size() * 4 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(ingresso.constData());
    size_t restanti = size_t(ingresso.size());
    char *out = uscita.data();
    size_t spazio = size_t(uscita.size());
    // A failed call leaves in and restanti at the character that stopped it, so the loop can
    // replace that one and resume after it.
    while (restanti > 0) {
        if (iconv(cd, &in, &restanti, &out, &spazio) == size_t(-1)) {
            if (errno == EILSEQ || errno == EINVAL) {
                // A character with no place in the target: a question mark, as the ANSI
                // conversion gives, and go on.
                if (spazio == 0)
                    break;
                *out++ = '?';
                --spazio;
                const bool daUtf8 = qstrcmp(da, "UTF-8") == 0;
                size_t salta = 1;
                if (daUtf8) {
                    const unsigned char c = static_cast<unsigned char>(*in);
                    // The first byte of a UTF-8 character tells its length: one starting with 0xE4
                    // takes 3 bytes, all skipped for a single question mark.
                    salta = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                    salta = std::min(salta, restanti);
                }
                in += salta;
                restanti -= salta;
                continue;
            }
            // Another error, such as a full output buffer, leaves restanti above 0, which makes ok
            // false.
            break;
        }
    }
    iconv_close(cd);
    uscita.truncate(int(out - uscita.data()));
    *ok = restanti == 0;
    return uscita;
}

} // namespace

QString decodifica(const QByteArray &byte)
{
    QString s;
    s.reserve(byte.size());
    for (const char c : byte) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes the table holds as 0 keep their own number: 0x80 becomes U+20AC, but 0x81 becomes
        // U+0081.
        if (u >= 0x80 && u < 0xA0 && Cp1252Alti[u - 0x80] != 0)
            s.append(QChar(Cp1252Alti[u - 0x80]));
        else
            s.append(QChar(u));
    }
    return s;
}

QByteArray codifica(const QString &testo)
{
    // Letters Windows-1252 shares with Latin-1 (ASCII and 0xA0-0xFF) are their own byte: most
    // texts need no conversion at all.
    const char16_t *u = reinterpret_cast<const char16_t *>(testo.constData());
    const char16_t *fine = u + testo.size();
    if (std::all_of(u, fine, [](char16_t c) { return c < 0x80 || (c >= 0xA0 && c <= 0xFF); })) {
        QByteArray b(testo.size(), Qt::Uninitialized);
        std::transform(u, fine, b.data(), [](char16_t c) { return char(c); });
        return b;
    }
    bool ok = false;
    const QByteArray r = conIconv("UTF-8", "WINDOWS-1252", testo.toUtf8(), &ok);
    if (ok)
        return r;
    QByteArray b;
    b.reserve(testo.size());
    for (const QChar c : testo) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b.append(char(u));
            continue;
        }
        char sostituto = '?';
        // The position in the table gives the byte: U+2019 is at index 18, so it becomes 0x80 + 18
        // = 0x92.
        for (int i = 0; i < 32; ++i)
            if (Cp1252Alti[i] == u && u != 0)
                sostituto = char(0x80 + i);
        b.append(sostituto);
    }
    return b;
}

QString unCarattereAByte(const QString &testo)
{
    if (std::none_of(testo.cbegin(), testo.cend(), [](QChar c) { return c.isSurrogate(); }))
        return testo;
    QString r;
    r.reserve(testo.size());
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar c = testo.at(i);
        if (!c.isSurrogate()) {
            r += c;
            continue;
        }
        // A valid pair gives one question mark and its second half is skipped below; a lone half
        // gives one too.
        r += QLatin1Char('?');
        if (c.isHighSurrogate() && i + 1 < testo.size() && testo.at(i + 1).isLowSurrogate())
            ++i;
    }
    return r;
}

QStringList righe(const QByteArray &byte)
{
    return dividiRighe(decodifica(byte));
}

QStringList dividiRighe(const QString &t)
{
    QStringList r;
    qsizetype inizio = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'\r' || t[i] == u'\n') {
            r.append(t.mid(inizio, i - inizio));
            if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n')
                ++i;
            inizio = i + 1;
        }
    }
    // Text after the last line end is still a line: "a", CR LF, "b" gives two lines, and empty
    // text gives none.
    if (inizio < t.size())
        r.append(t.mid(inizio));
    return r;
}

QByteArray unisciRighe(const QStringList &righe)
{
    QByteArray b;
    qsizetype totale = 0;
    // codifica gives at most one byte per UTF-16 unit, so this sum, with 2 for each CR LF, is
    // enough room.
    for (const QString &r : righe)
        totale += r.size() + 2;
    b.reserve(totale);
    for (const QString &r : righe) {
        b += codifica(r);
        b += "\r\n";
    }
    return b;
}

} // namespace TestoAnsi
