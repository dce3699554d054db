#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A searched text: columns joined with ||.
struct TestoTrigrammi
{
    QStringList colonne;
    bool nulliComeVuoti = false; // each part COALESCEd to '' (else a Null part makes it Null)

    // prefisso before each column ("\"T\".", "new.", or none).
    QString espressione(const QString &prefisso) const;
};

// Trigram indexes of the texts the lookups search by "contains" (item and party descriptions
// and codes): an FTS5 table with the trigram tokenizer kept in step by triggers on SQLite, a
// pg_trgm GIN index on PostgreSQL. A search keeps its own LIKE; the index only narrows the rows
// it is tested on, so results stay exactly those of the LIKE.
struct IndiceTrigrammi
{
    QString tabella;
    QString nome;
    QStringList colonne;         // joined with ||
    bool nulliComeVuoti = false; // each part COALESCEd to '' (else a Null part makes it Null)
    // Searched texts the index narrows besides its own text. Where one is not Null it is a run of
    // the indexed text, so a row it matches holds the pattern somewhere in the indexed text: one
    // index serves several texts that overlap.
    QList<TestoTrigrammi> cercati;

    // The indexed text: prefisso before each column ("\"T\".", "new.", or none).
    QString espressione(const QString &prefisso) const { return testo().espressione(prefisso); }
    TestoTrigrammi testo() const { return {colonne, nulliComeVuoti}; }
    QString nomeFisico() const { return tabella + QStringLiteral("__trigrammi_") + nome; }
};

namespace IndiciTrigrammi {

const QList<IndiceTrigrammi> &tutti();
QList<const IndiceTrigrammi *> dellaTabella(const QString &tabella);
// The index of a search expression written with table-qualified columns (its own text or one
// it narrows besides), nullptr when none.
const IndiceTrigrammi *per(const QString &espressione);
// The pattern (without escape) the index is asked for when a search matches modello on
// espressione: on a text other than the index's own, the same pattern anywhere in it.
QString modelloPer(const QString &espressione, const QString &modelloSenzaEscape);
// Indexes of an earlier set of structures, no longer kept: their objects go when a company is
// aligned (names as IndiceTrigrammi::nomeFisico gives them).
QStringList ritirati(const QString &tabella);
// A LIKE pattern (escape "!") as a pattern without escape that matches at least the same
// texts: a literal "%", "_" or "\" becomes "_".
QString modelloSenzaEscape(const QString &modello);
// Whether such a pattern has a literal run of three characters or more: a shorter one cannot
// be looked up in a trigram index, so the search goes without the narrowing.
bool restringe(const QString &modelloSenzaEscape);
// Tables and triggers of the indexes are no tables of the program.
bool eOggettoTrigrammi(const QString &nome);

} // namespace IndiciTrigrammi
