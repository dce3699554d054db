#pragma once

#include "core/db/Schema.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class DialettoSql;

// How the result grid shows a column's values.
enum class FormatoColonna { Grezzo, Valuta, Data, SiNo };

// One SELECT of a lookup: its columns, conditions with their bound values, grouping and
// ordering. Search text never enters the SQL text: every condition that carries a value takes
// it as a bound parameter, and patterns are LIKE with an escape character, so quotes, "%" and
// "_" typed by the user are matched literally.
class IstruzioneRicerca
{
public:
    // A column of a declared table, shown under its own name.
    IstruzioneRicerca &colonna(const QString &tabella, const QString &nome);
    // Any expression, shown under alias (or the expression text when alias is empty).
    IstruzioneRicerca &espressione(const QString &sql,
                                   const QString &alias,
                                   FormatoColonna formato = FormatoColonna::Grezzo);
    IstruzioneRicerca &da(const QString &sql)
    {
        m_da = sql;
        return *this;
    }
    IstruzioneRicerca &raggruppa(const QString &sql)
    {
        m_raggruppa = sql;
        return *this;
    }
    // Conditions go into HAVING instead of WHERE (a grouped statement).
    IstruzioneRicerca &condizioniInHaving(bool h)
    {
        m_having = h;
        return *this;
    }
    IstruzioneRicerca &ordina(const QString &sql)
    {
        m_ordine = sql;
        return *this;
    }

    // A fixed condition, no value.
    IstruzioneRicerca &condizione(const QString &sql);
    // A condition with "?" placeholders and their values, in order.
    IstruzioneRicerca &condizione(const QString &sql, const QVariantList &valori);
    // expr contains testo / begins with testo, case-insensitive on both engines. An
    // asterisk typed in testo stands for any run of characters, as users type it.
    IstruzioneRicerca &contiene(const QString &espr, const QString &testo);
    IstruzioneRicerca &iniziaCon(const QString &espr, const QString &testo);
    // The pattern clause alone, for conditions that combine several (a OR b).
    static QString like(const QString &espr, bool colonnaSemplice);
    // The condition that narrows a pattern search on espr through its trigram index (one
    // value: trigrammiModello(modello)); empty when espr has none.
    static QString trigrammi(const QString &espr);
    static QString trigrammiModello(const QString &modello);
    static QString modello(const QString &testo, bool inizio, bool fine);

    int numeroColonne() const { return m_colonne.size(); }
    QStringList nomiColonne() const;
    // The SQL of column i (0-based), as the statement selects it.
    QString sqlColonna(int i) const { return m_colonne.value(i).sql; }
    FormatoColonna formato(int colonna) const { return m_colonne.value(colonna).formato; }
    const QVariantList &valori() const { return m_valori; }
    const QStringList &condizioni() const { return m_condizioni; }
    // The same statement with condition k written otherwise (its values kept).
    IstruzioneRicerca conCondizione(qsizetype k, const QString &sql) const;

    // The complete statement: the given ordering replaces the statement's own when not
    // empty ("3" sorts by the third column). The first column always ends the ordering, so
    // that pages read with LIMIT/OFFSET never repeat or skip a row.
    // Without a dialect, pattern matches on expressions take the portable LOWER form.
    QString sql(const QString &ordinamento = {}, const DialettoSql *dialetto = nullptr) const;
    // The same with LIMIT ? OFFSET ? appended (two further values to bind).
    QString sqlPagina(const QString &ordinamento = {}, const DialettoSql *dialetto = nullptr) const;
    // The column (0-based) the rows are sorted by first: the given ordering's first position, or
    // the column the statement's own ordering starts with; the first column when neither says.
    int colonnaOrdine(const QString &ordinamento = {}) const;

private:
    struct Col
    {
        QString sql;
        QString alias;
        FormatoColonna formato = FormatoColonna::Grezzo;
    };
    QList<Col> m_colonne;
    QString m_da;
    QStringList m_condizioni;
    QVariantList m_valori;
    QString m_raggruppa;
    QString m_ordine;
    bool m_having = false;
};

// A quoted name: q("Anagrafica Articoli") gives "\"Anagrafica Articoli\"".
QString q(const QString &nome);
// "tabella"."colonna"
QString qc(const QString &tabella, const QString &colonna);
