#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

    // The indexed text: prefisso before each column ("\"T\".", "new.", or none).
    QString espressione(const QString &prefisso) const;
    QString nomeFisico() const { return tabella + QStringLiteral("__trigrammi_") + nome; }
};

namespace IndiciTrigrammi {

const QList<IndiceTrigrammi> &tutti();
QList<const IndiceTrigrammi *> dellaTabella(const QString &tabella);
// The index of a search expression written with table-qualified columns, nullptr when none.
const IndiceTrigrammi *per(const QString &espressione);
// A LIKE pattern (escape "!") as a pattern without escape that matches at least the same
// texts: a literal "%", "_" or "\" becomes "_".
QString modelloSenzaEscape(const QString &modello);
// Whether such a pattern has a literal run of three characters or more: a shorter one cannot
// be looked up in a trigram index, so the search goes without the narrowing.
bool restringe(const QString &modelloSenzaEscape);
// Tables and triggers of the indexes are no tables of the program.
bool eOggettoTrigrammi(const QString &nome);

} // namespace IndiciTrigrammi
