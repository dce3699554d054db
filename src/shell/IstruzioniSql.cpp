#include "shell/IstruzioniSql.h"

namespace {

// Characters that continue a name or a keyword on either engine ('$' included: PostgreSQL
// reads "a$b$" as one name, never as a dollar quote).
bool carattereNome(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '$'
           || u >= 0x80;
}

bool inizioEtichetta(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 0x80;
}

class Lettore
{
public:
    Lettore(const QString &t, MotoreDb m, IstruzioniSql::Barre b)
        : s(t)
        , n(t.size())
        , pg(m == MotoreDb::Postgres)
        , barre(b)
    {}

    // Past the blank or comment at i; i itself when there is none.
    qsizetype saltaVuoto(qsizetype i) const
    {
        if (s.at(i).isSpace())
            return i + 1;
        if (s.mid(i, 2) == QLatin1String("--")) {
            const qsizetype a = s.indexOf(QLatin1Char('\n'), i);
            return a < 0 ? n : a + 1;
        }
        if (s.mid(i, 2) == QLatin1String("/*")) {
            // PostgreSQL nests block comments, SQLite ends one at the first "*/" (or at the end).
            int livello = 1;
            qsizetype k = i + 2;
            while (k < n && livello > 0) {
                if (s.mid(k, 2) == QLatin1String("*/")) {
                    --livello;
                    k += 2;
                } else if (pg && s.mid(k, 2) == QLatin1String("/*")) {
                    ++livello;
                    k += 2;
                } else {
                    ++k;
                }
            }
            return k;
        }
        return i;
    }

    // Past the token that starts at i (a string, a quoted name, a dollar quote, or one character).
    qsizetype saltaElemento(qsizetype i) const
    {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\''))
            return fineStringa(i + 1, barraEscape(i));
        if (c == QLatin1Char('"'))
            return fineRaddoppiata(i + 1, QLatin1Char('"'));
        if (!pg && c == QLatin1Char('`'))
            return fineRaddoppiata(i + 1, QLatin1Char('`'));
        if (!pg && c == QLatin1Char('[')) {
            const qsizetype a = s.indexOf(QLatin1Char(']'), i + 1);
            return a < 0 ? n : a + 1;
        }
        if (pg && c == QLatin1Char('$') && (i == 0 || !carattereNome(s.at(i - 1)))) {
            qsizetype k = i + 1;
            if (k < n && inizioEtichetta(s.at(k)))
                while (k < n && carattereNome(s.at(k)) && s.at(k) != QLatin1Char('$'))
                    ++k;
            if (k < n && s.at(k) == QLatin1Char('$')) {
                const QString delimitatore = s.mid(i, k - i + 1);
                const qsizetype a = s.indexOf(delimitatore, k + 1);
                return a < 0 ? n : a + delimitatore.size();
            }
        }
        if (carattereNome(c)) {
            qsizetype k = i + 1;
            while (k < n && carattereNome(s.at(k)) && s.at(k) != QLatin1Char('$'))
                ++k;
            return k;
        }
        return i + 1;
    }

    QString parola(qsizetype i) const
    {
        qsizetype k = i;
        while (k < n && s.at(k).unicode() < 0x80 && s.at(k).isLetter())
            ++k;
        return s.mid(i, k - i).toUpper();
    }

    const QString &s;
    const qsizetype n;

private:
    // Whether a backslash escapes the next character in the string whose quote is at q.
    bool barraEscape(qsizetype q) const
    {
        if (!pg)
            return false;
        auto lettera = [&](qsizetype j, const char *ammesse) {
            return j >= 0 && QByteArray(ammesse).contains(char(s.at(j).toLatin1()))
                   && (j == 0 || !carattereNome(s.at(j - 1)));
        };
        if (lettera(q - 1, "eE"))
            return true;
        // Bit, hex and Unicode strings never take a backslash escape; a plain or national one
        // does only when standard_conforming_strings is off.
        if (lettera(q - 1, "bBxX"))
            return false;
        if (q >= 2 && s.at(q - 1) == QLatin1Char('&') && lettera(q - 2, "uU"))
            return false;
        return barre == IstruzioniSql::Barre::Escape;
    }

    qsizetype fineStringa(qsizetype k, bool escape) const
    {
        while (k < n) {
            const QChar c = s.at(k);
            if (escape && c == QLatin1Char('\\')) {
                k += 2;
            } else if (c == QLatin1Char('\'')) {
                if (k + 1 < n && s.at(k + 1) == QLatin1Char('\''))
                    k += 2;
                else
                    return k + 1;
            } else {
                ++k;
            }
        }
        return n;
    }

    qsizetype fineRaddoppiata(qsizetype k, QChar chiusura) const
    {
        while (k < n) {
            if (s.at(k) == chiusura) {
                if (k + 1 < n && s.at(k + 1) == chiusura)
                    k += 2;
                else
                    return k + 1;
            } else {
                ++k;
            }
        }
        return n;
    }

    const bool pg;
    const IstruzioniSql::Barre barre;
};

} // namespace

QList<IstruzioniSql::Istruzione> IstruzioniSql::dividi(const QString &sql, MotoreDb motore, Barre barre)
{
    const Lettore l(sql, motore, barre);
    QList<Istruzione> out;
    Istruzione corrente;
    bool aperta = false;
    QList<QString> parole; // the statement's leading words, up to the first other token
    bool soloParole = true;
    auto chiudi = [&] {
        if (aperta) {
            corrente.verbo = parole.value(0);
            corrente.secondaParola = parole.value(1);
            out << corrente;
        }
        corrente = {};
        aperta = false;
        parole.clear();
        soloParole = true;
    };
    qsizetype i = 0;
    while (i < l.n) {
        const qsizetype dopoVuoto = l.saltaVuoto(i);
        if (dopoVuoto != i) {
            i = dopoVuoto;
            continue;
        }
        if (sql.at(i) == QLatin1Char(';')) {
            chiudi();
            ++i;
            continue;
        }
        const qsizetype fine = l.saltaElemento(i);
        if (!aperta) {
            aperta = true;
            corrente.inizio = i;
        }
        corrente.fine = fine;
        // Brackets before the first word do not change what the statement does.
        if (soloParole && parole.isEmpty() && sql.at(i) == QLatin1Char('(')) {
            // nothing: still before the first word
        } else if (soloParole && parole.size() < 2) {
            const QString p = l.parola(i);
            if (!p.isEmpty() && i + p.size() == fine)
                parole << p;
            else
                soloParole = false;
        }
        i = fine;
    }
    chiudi();
    return out;
}
