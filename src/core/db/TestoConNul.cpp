/*
 * Builds the refusal of a text with a NUL, working out from the SQL which column the placeholder
 * feeds. The statement is cut into pieces, the n-th "?" is found among them, and its column is
 * read either from an equals sign before it or from its place in a VALUES list. Any shape it does
 * not recognise gives an empty name, and the message then names no column.
 */
#include "core/db/TestoConNul.h"

#include <QList>

namespace {

struct Pezzo
{
    enum Tipo { Nome, Simbolo, Segnaposto, Altro };
    Tipo tipo = Altro;
    // For a quoted text, its content with doubled quotes made single.
    QString testo; // a name without its quotes; a symbol's character
};

// Names, symbols and "?" of a statement; quoted texts are skipped.
QList<Pezzo> pezzi(QStringView sql)
{
    QList<Pezzo> out;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote stands for itself.
            QString testo;
            ++i;
            while (i < n) {
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        testo += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                testo += sql.at(i++);
            }
            // A text in single quotes still yields one piece, so a "?" inside it is not counted as
            // a placeholder and positions stay right.
            out.append({c == u'"' ? Pezzo::Nome : Pezzo::Altro, testo});
        } else if (c.isLetterOrNumber() || c == u'_') {
            const qsizetype inizio = i;
            while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == u'_'))
                ++i;
            // Bare numbers become Nome too.
            out.append({Pezzo::Nome, sql.mid(inizio, i - inizio).toString()});
        } else {
            out.append({c == u'?' ? Pezzo::Segnaposto : Pezzo::Simbolo, QString(c)});
            ++i;
        }
    }
    return out;
}

bool simbolo(const Pezzo &p, char16_t c)
{
    return p.tipo == Pezzo::Simbolo && p.testo.size() == 1 && p.testo.at(0) == c;
}

bool parola(const Pezzo &p, QLatin1StringView s)
{
    return p.tipo == Pezzo::Nome && p.testo.compare(s, Qt::CaseInsensitive) == 0;
}

QString colonna(QStringView sql, int segnaposto)
{
    const QList<Pezzo> t = pezzi(sql);
    qsizetype p = -1;
    // The counter moves only on placeholders.
    for (qsizetype i = 0, visti = 0; i < t.size(); ++i)
        if (t.at(i).tipo == Pezzo::Segnaposto && visti++ == segnaposto) {
            p = i;
            break;
        }
    if (p < 0)
        return {};
    // In SET "a" = ?, "b" = ? placeholder 1 follows b and =, so b is returned. With >= the piece
    // before = is a symbol, and the test fails.
    if (p >= 2 && simbolo(t.at(p - 1), u'=') && t.at(p - 2).tipo == Pezzo::Nome)
        return t.at(p - 2).testo;
    // Within a VALUES list: its place among the list's items, counted at its own depth.
    int posto = 0, profondita = 0;
    qsizetype aperta = -1;
    // Walks back to the bracket that encloses the placeholder. In VALUES (f(1, 2), ?) the inner
    // comma is met at depth 1 and not counted, so posto is 1.
    for (qsizetype i = p - 1; i >= 0 && aperta < 0; --i) {
        if (simbolo(t.at(i), u')'))
            ++profondita;
        else if (simbolo(t.at(i), u'(') && profondita-- == 0)
            aperta = i;
        else if (profondita == 0 && simbolo(t.at(i), u','))
            ++posto;
    }
    // From the second row of VALUES on, a comma precedes the bracket.
    if (aperta < 1 || !(parola(t.at(aperta - 1), QLatin1StringView("VALUES")) || simbolo(t.at(aperta - 1), u',')))
        return {};
    // The column list of INSERT INTO name (...): names and commas only.
    qsizetype i = 0;
    while (i < t.size() && !parola(t.at(i), QLatin1StringView("INSERT")))
        ++i;
    // Without a column list this stops at the VALUES bracket itself, and no name is collected.
    while (i < aperta && !simbolo(t.at(i), u'('))
        ++i;
    QStringList colonne;
    for (++i; i < aperta && !simbolo(t.at(i), u')'); ++i) {
        if (t.at(i).tipo == Pezzo::Nome)
            colonne << t.at(i).testo;
        else if (!simbolo(t.at(i), u','))
            return {};
    }
    return posto < colonne.size() ? colonne.at(posto) : QString();
}

} // namespace

ErroreDb ErroreTestoConNul(const QString &colonna)
{
    if (colonna.isEmpty())
        return {ErroreDb::ValoreNonValido,
                QStringLiteral("Il testo contiene un carattere non ammesso (NUL): il dato non è stato salvato.")};
    return {ErroreDb::ValoreNonValido,
            QStringLiteral("Il campo \"%1\" contiene un carattere non ammesso (NUL): il dato non è stato salvato.")
                .arg(colonna)};
}

// A negative segnaposto means the position is unknown: the statement is not parsed.
ErroreDb ErroreTestoConNul(QStringView sql, int segnaposto)
{
    return ErroreTestoConNul(segnaposto < 0 ? QString() : colonna(sql, segnaposto));
}
