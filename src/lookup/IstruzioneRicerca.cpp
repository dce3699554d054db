/*
 * Collects a lookup's columns, conditions and bound values through chained calls and turns them
 * into SELECT text only when sql() is called. Search text becomes a LIKE pattern kept in m_valori
 * while its condition holds a "?", so conditions and values must be appended together and in the
 * same order. Clauses whose form depends on the database engine are stored between marker
 * characters, and sql() replaces them once the dialect is known.
 */
#include "lookup/IstruzioneRicerca.h"

#include "core/db/DialettoSql.h"
#include "core/db/IndiciTrigrammi.h"

#include <QRegularExpression>

QString q(const QString &nome)
{
    return DialettoSql::id(nome);
}

QString qc(const QString &tabella, const QString &colonna)
{
    return q(tabella) + QLatin1Char('.') + q(colonna);
}

namespace {

// These control characters enclose an expression still to be rendered. sql() takes the next equal
// character as the end of the span, so they must come in pairs and must not occur in SQL passed in
// by callers.
const QChar Marca(0x1F);
const QChar MarcaTrigrammi(0x1E);

// An undeclared table or column falls back to Grezzo, so a name the schema does not know is still
// selected and just gets no special format.
FormatoColonna formatoDichiarato(const QString &tabella, const QString &nome)
{
    const Tabella *t = Schema::programma().tabella(tabella);
    const Colonna *c = t ? t->colonna(nome) : nullptr;
    if (!c)
        return FormatoColonna::Grezzo;
    switch (c->tipo) {
    case TipoColonna::Valuta:
        return FormatoColonna::Valuta;
    case TipoColonna::DataOra:
        return FormatoColonna::Data;
    case TipoColonna::SiNo:
        return FormatoColonna::SiNo;
    default:
        return FormatoColonna::Grezzo;
    }
}

bool colonnaSemplice(const QString &espr)
{
    // Matches "col" or "tab"."col" and nothing else: LOWER("col") or "a" || "b" fails and takes
    // the marked form in like().
    static const QRegularExpression re(QStringLiteral(R"(^("[^"]+"\.)?"[^"]+"$)"));
    return re.match(espr).hasMatch();
}

} // namespace

IstruzioneRicerca &IstruzioneRicerca::colonna(const QString &tabella, const QString &nome)
{
    m_colonne.append({qc(tabella, nome), nome, formatoDichiarato(tabella, nome)});
    return *this;
}

IstruzioneRicerca &IstruzioneRicerca::espressione(const QString &sql, const QString &alias, FormatoColonna formato)
{
    m_colonne.append({sql, alias, formato});
    return *this;
}

IstruzioneRicerca &IstruzioneRicerca::condizione(const QString &sql)
{
    m_condizioni.append(sql);
    return *this;
}

// Values are bound by position across the whole statement, so valori needs exactly one entry for
// each "?" in sql.
IstruzioneRicerca &IstruzioneRicerca::condizione(const QString &sql, const QVariantList &valori)
{
    m_condizioni.append(sql);
    m_valori.append(valori);
    return *this;
}

QString IstruzioneRicerca::like(const QString &espr, bool semplice)
{
    // Text columns compare without case on both engines (NOCASE, citext); an expression built
    // from them is plain text on PostgreSQL, so both sides are lowered there.
    if (semplice)
        return QLatin1Char('(') + espr + QStringLiteral(" LIKE ? ESCAPE '!')");
    // Rendered for the engine when the statement is written (see sql()).
    return QStringLiteral("(") + Marca + espr + Marca + QStringLiteral(" ESCAPE '!')");
}

// With both flags, 50%*a becomes %50!%%a%: the typed percent sign is escaped, the asterisk turns
// into a wildcard. Empty text gives %%, which matches any text but not NULL.
QString IstruzioneRicerca::modello(const QString &testo, bool inizio, bool fine)
{
    QString m;
    m.reserve(testo.size() + 4);
    if (inizio)
        m += QLatin1Char('%');
    // The escape character is escaped as well; otherwise a typed "!" would change the meaning of
    // the character after it.
    for (const QChar c : testo) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            m += QLatin1Char('!') + c;
        else if (c == QLatin1Char('*'))
            m += QLatin1Char('%');
        else
            m += c;
    }
    if (fine)
        m += QLatin1Char('%');
    return m;
}

QString IstruzioneRicerca::trigrammi(const QString &espr)
{
    // Rendered for the engine when the statement is written (see sql()).
    return IndiciTrigrammi::per(espr) ? MarcaTrigrammi + espr + MarcaTrigrammi : QString();
}

QString IstruzioneRicerca::trigrammiModello(const QString &modello)
{
    return IndiciTrigrammi::modelloSenzaEscape(modello);
}

// The LIKE clause alone decides which rows match. The trigram clause is an extra AND meant to
// narrow the rows through an index, added only when espr has one and the pattern passes restringe;
// its value follows the LIKE value, as the clauses do.
IstruzioneRicerca &IstruzioneRicerca::contiene(const QString &espr, const QString &testo)
{
    const QString m = modello(testo, true, true);
    condizione(like(espr, colonnaSemplice(espr)), {m});
    const QString mt = IndiciTrigrammi::modelloPer(espr, trigrammiModello(m));
    if (const QString t = trigrammi(espr); !t.isEmpty() && IndiciTrigrammi::restringe(mt))
        condizione(t, {mt});
    return *this;
}

// Works as contiene does, but the pattern has no leading wildcard: "ab" becomes ab%.
IstruzioneRicerca &IstruzioneRicerca::iniziaCon(const QString &espr, const QString &testo)
{
    const QString m = modello(testo, false, true);
    condizione(like(espr, colonnaSemplice(espr)), {m});
    const QString mt = IndiciTrigrammi::modelloPer(espr, trigrammiModello(m));
    if (const QString t = trigrammi(espr); !t.isEmpty() && IndiciTrigrammi::restringe(mt))
        condizione(t, {mt});
    return *this;
}

// Works on a copy, so this statement stays as it was. k must be an existing index, and the new
// text needs as many "?" as the old one, or the later values shift to the wrong placeholders.
IstruzioneRicerca IstruzioneRicerca::conCondizione(qsizetype k, const QString &sql) const
{
    IstruzioneRicerca i = *this;
    i.m_condizioni[k] = sql;
    return i;
}

QStringList IstruzioneRicerca::nomiColonne() const
{
    QStringList n;
    for (const auto &c : m_colonne)
        n << (c.alias.isEmpty() ? c.sql : c.alias);
    return n;
}

QString IstruzioneRicerca::sql(const QString &ordinamento, const DialettoSql *dialetto) const
{
    QStringList sel;
    for (const auto &c : m_colonne)
        sel << (c.alias.isEmpty() ? c.sql : c.sql + QStringLiteral(" AS ") + q(c.alias));
    QString s = QStringLiteral("SELECT ") + sel.join(QStringLiteral(", ")) + QLatin1Char(' ') + m_da;
    // The parts are joined with AND and not wrapped one by one, so a condition containing OR must
    // bring its own parentheses: a OR b joined with c would read as a OR (b AND c).
    const QString condizioni = m_condizioni.isEmpty() ? QString()
                                                      : QStringLiteral("(") + m_condizioni.join(QStringLiteral(" AND "))
                                                            + QLatin1Char(')');
    // The conditions go either here or into HAVING, not both, so their values are bound once.
    if (!m_having && !condizioni.isEmpty())
        s += QStringLiteral(" WHERE ") + condizioni;
    if (!m_raggruppa.isEmpty())
        s += QStringLiteral(" GROUP BY ") + m_raggruppa;
    if (m_having && !condizioni.isEmpty())
        s += QStringLiteral(" HAVING ") + condizioni;
    const QString ordine = ordinamento.isEmpty() ? m_ordine : ordinamento;
    // An ordering of "3" gives ORDER BY 3, 1 and no ordering at all gives ORDER BY 1. The ordering
    // is inserted as text, not bound, so it must not come from what the user types.
    s += QStringLiteral(" ORDER BY ") + (ordine.isEmpty() ? QStringLiteral("1") : ordine + QStringLiteral(", 1"));
    // Case-insensitive matches on expressions, in the engine's own form.
    for (qsizetype i = s.indexOf(Marca); i >= 0; i = s.indexOf(Marca, i)) {
        const qsizetype fine = s.indexOf(Marca, i + 1);
        const QString espr = s.mid(i + 1, fine - i - 1);
        const QString resa = dialetto ? dialetto->likeSenzaMaiuscole(espr, QStringLiteral("?"))
                                      : QStringLiteral("LOWER(") + espr + QStringLiteral(") LIKE LOWER(?)");
        // Both markers go with the span: from 10 to 15, six characters are replaced. The ESCAPE
        // clause written by like() stays behind it, and the scan resumes after the new text.
        s.replace(i, fine - i + 1, resa);
        i += resa.size();
    }
    for (qsizetype i = s.indexOf(MarcaTrigrammi); i >= 0; i = s.indexOf(MarcaTrigrammi, i)) {
        const qsizetype fine = s.indexOf(MarcaTrigrammi, i + 1);
        const IndiceTrigrammi *indice = IndiciTrigrammi::per(s.mid(i + 1, fine - i - 1));
        // Without a dialect or an index the clause must still consume its bound pattern. "? IS NOT
        // NULL" does so and is true for any real pattern, so the placeholders stay aligned and no
        // row is lost.
        const QString resa = dialetto && indice
                                 ? QLatin1Char('(') + dialetto->filtroTrigrammi(*indice) + QLatin1Char(')')
                                 : QStringLiteral("(? IS NOT NULL)");
        s.replace(i, fine - i + 1, resa);
        i += resa.size();
    }
    return s;
}

QString IstruzioneRicerca::sqlPagina(const QString &ordinamento, const DialettoSql *dialetto) const
{
    // The limit and the offset are bound in this order, after everything in valori().
    return sql(ordinamento, dialetto) + QStringLiteral(" LIMIT ? OFFSET ?");
}

int IstruzioneRicerca::colonnaOrdine(const QString &ordinamento) const
{
    // Reduces an ordering to its first key without the direction: "3 DESC, 1" gives "3".
    const auto primo = [](const QString &elenco) {
        QString t = elenco.section(QLatin1Char(','), 0, 0).trimmed();
        for (const QLatin1String verso : {QLatin1String(" ASC"), QLatin1String(" DESC")})
            if (t.endsWith(verso, Qt::CaseInsensitive))
                t.chop(verso.size());
        return t.trimmed();
    };
    if (!ordinamento.trimmed().isEmpty()) {
        bool ok = false;
        const int n = primo(ordinamento).toInt(&ok);
        // Positions are 1-based in SQL and 0-based here, so "3" gives 2. Text that is no number,
        // or a position beyond the columns, gives 0 and does not fall back to the statement's own
        // ordering.
        return ok && n >= 1 && n <= m_colonne.size() ? n - 1 : 0;
    }
    const QString espr = primo(m_ordine);
    // The statement's own ordering may name a column by its SQL or by its quoted alias, so both
    // are compared.
    for (int i = 0; i < m_colonne.size(); ++i)
        if (m_colonne.at(i).sql.compare(espr, Qt::CaseInsensitive) == 0
            || (!m_colonne.at(i).alias.isEmpty() && q(m_colonne.at(i).alias).compare(espr, Qt::CaseInsensitive) == 0))
            return i;
    return 0;
}
