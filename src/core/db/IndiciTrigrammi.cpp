/*
 * Holds the fixed list of trigram indexes and finds the one that can narrow a search expression.
 * The list is built once, and per() maps each index's own text and the other texts it covers to
 * that index. Patterns lose their escapes in modelloSenzaEscape(); restringe() and modelloPer()
 * work on that form, the first telling whether a lookup is possible, the second widening the
 * pattern where needed.
 */
#include "core/db/IndiciTrigrammi.h"

#include <QHash>

QString TestoTrigrammi::espressione(const QString &prefisso) const
{
    QStringList parti;
    for (const QString &c : colonne) {
        const QString col = prefisso + QLatin1Char('"') + c + QLatin1Char('"');
        parti << (nulliComeVuoti ? QStringLiteral("COALESCE(%1, '')").arg(col) : col);
    }
    // per() finds an index by this exact string, so an expression with other spacing or
    // parentheses gets none.
    if (parti.size() == 1 && !nulliComeVuoti)
        return parti.first();
    return QLatin1Char('(') + parti.join(QStringLiteral(" || ")) + QLatin1Char(')');
}

namespace IndiciTrigrammi {

const QList<IndiceTrigrammi> &tutti()
{
    // dellaTabella() and per() hand out pointers into this list: it must stay unchanged once
    // built.
    static const QList<IndiceTrigrammi> indici = [] {
        const QString art = QStringLiteral("Anagrafica Articoli");
        const QString codice = QStringLiteral("Codice Articolo");
        const QString descrizione = QStringLiteral("Descrizione Articolo");
        const QString descrizione2 = QStringLiteral("Descrizione Articolo 2");
        // The item search's text (Null when any part is) and the two descriptions (Null parts as
        // empty) both lie within code, description and second description with Null parts as
        // empty: one index for both.
        QList<IndiceTrigrammi> l{
            {art,
             QStringLiteral("ricerca"),
             {codice, descrizione, descrizione2},
             true,
             {{{codice, descrizione, descrizione2}, false}, {{descrizione, descrizione2}, true}}},
            {art, QStringLiteral("codice"), {codice}, false, {}},
        };
        for (const QString &t : {QStringLiteral("Anagrafica Clienti"), QStringLiteral("Anagrafica Fornitori")}) {
            l.append({t, QStringLiteral("codice"), {QStringLiteral("Codice Cliente")}, false, {}});
            l.append({t, QStringLiteral("ragione"), {QStringLiteral("Ragione Sociale")}, false, {}});
            l.append({t, QStringLiteral("ragione2"), {QStringLiteral("Ragione Sociale 2")}, false, {}});
        }
        return l;
    }();
    return indici;
}

QList<const IndiceTrigrammi *> dellaTabella(const QString &tabella)
{
    QList<const IndiceTrigrammi *> l;
    for (const auto &i : tutti())
        if (i.tabella.compare(tabella, Qt::CaseInsensitive) == 0)
            l << &i;
    return l;
}

const IndiceTrigrammi *per(const QString &espressione)
{
    static const QHash<QString, const IndiceTrigrammi *> mappa = [] {
        QHash<QString, const IndiceTrigrammi *> m;
        for (const auto &i : tutti()) {
            const QString prefisso = QLatin1Char('"') + i.tabella + QStringLiteral("\".");
            m.insert(i.espressione(prefisso), &i);
            // A text covered by two indexes would go to the one inserted last.
            for (const TestoTrigrammi &t : i.cercati)
                m.insert(t.espressione(prefisso), &i);
        }
        return m;
    }();
    return mappa.value(espressione, nullptr);
}

QString modelloPer(const QString &espressione, const QString &modelloSenzaEscape)
{
    const IndiceTrigrammi *i = per(espressione);
    if (!i || i->espressione(QLatin1Char('"') + i->tabella + QStringLiteral("\".")) == espressione)
        return modelloSenzaEscape;
    QString m = modelloSenzaEscape;
    // The searched text may start or end midway in the indexed one: "abc%" on the two descriptions
    // becomes "%abc%", as the code comes before them.
    if (!m.startsWith(QLatin1Char('%')))
        m.prepend(QLatin1Char('%'));
    if (!m.endsWith(QLatin1Char('%')))
        m.append(QLatin1Char('%'));
    return m;
}

QStringList ritirati(const QString &tabella)
{
    // The two descriptions had an index of their own.
    if (tabella.compare(QStringLiteral("Anagrafica Articoli"), Qt::CaseInsensitive) == 0)
        return {tabella + QStringLiteral("__trigrammi_descrizioni")};
    return {};
}

QString modelloSenzaEscape(const QString &modello)
{
    QString m;
    m.reserve(modello.size());
    for (qsizetype i = 0; i < modello.size(); ++i) {
        QChar c = modello.at(i);
        // "50!%!!a" becomes "50_!a": the escaped "%" turns into "_", the escaped "!" stays itself.
        // A lone "!" at the end is kept as it is.
        if (c == QLatin1Char('!') && i + 1 < modello.size()) {
            c = modello.at(++i);
            if (c == QLatin1Char('%') || c == QLatin1Char('_'))
                c = QLatin1Char('_');
        }
        m += c == QLatin1Char('\\') ? QLatin1Char('_') : c;
    }
    return m;
}

bool restringe(const QString &modelloSenzaEscape)
{
    int fila = 0;
    // Counted in code points, so a surrogate pair is one character. "ab_cd" has two runs of two
    // and fails; "ab%cde" passes at "e".
    for (const char32_t c : modelloSenzaEscape.toUcs4()) {
        fila = c == U'%' || c == U'_' ? 0 : fila + 1;
        if (fila >= 3)
            return true;
    }
    return false;
}

bool eOggettoTrigrammi(const QString &nome)
{
    // Matched anywhere in the name, since FTS5 adds suffixes such as "_data" for its own tables.
    return nome.contains(QStringLiteral("__trigrammi_"), Qt::CaseInsensitive);
}

} // namespace IndiciTrigrammi
