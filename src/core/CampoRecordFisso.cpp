/*
 * Replaces the characters that would upset a fixed-width record, one for one, so the field keeps
 * its length. A first pass only looks for something to replace and returns the text as it came
 * when there is nothing; the second rebuilds it character by character.
 */
#include "core/CampoRecordFisso.h"

namespace {

bool controllo(char16_t c)
{
    // Besides the two control ranges, the Unicode line and paragraph separators count as line
    // ends.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

} // namespace

QString TestoCampoFisso(const QString &testo, CaratteriCampo caratteri)
{
    const bool ascii = caratteri == CaratteriCampo::Ascii;
    bool pulito = true;
    for (const QChar c : testo)
        if (controllo(c.unicode()) || (ascii && c.unicode() >= 0x80)) {
            pulito = false;
            break;
        }
    if (pulito)
        return testo;
    QString r;
    r.reserve(testo.size());
    for (const QChar c : testo) {
        const char16_t u = c.unicode();
        if (controllo(u)) {
            r += QLatin1Char(' ');
        } else if (!ascii || u < 0x80) {
            r += c;
        } else if (u == 0x20AC) {
            r += QLatin1Char('E');
        } else if (u == 0x2018 || u == 0x2019 || u == 0x201C || u == 0x201D) {
            r += QLatin1Char(' ');
        } else if (c.isLowSurrogate()) {
            continue; // its high half already stood for the whole character
        } else {
            // The letter without its marks: "à" is "a" and a combining accent, the accent dropped.
            const QString d = QString(c).normalized(QString::NormalizationForm_D);
            const QChar base = d.isEmpty() ? QChar() : d.at(0);
            // "è" decomposes to "e" plus an accent and gives "e"; "ß" has no decomposition and
            // gives "?". A high surrogate also ends here as "?".
            r += base.unicode() > 0 && base.unicode() < 0x80 && !controllo(base.unicode()) ? base : QLatin1Char('?');
        }
    }
    return r;
}
