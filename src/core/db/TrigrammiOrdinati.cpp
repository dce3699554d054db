#include "core/db/TrigrammiOrdinati.h"

#include "core/db/DialettoSql.h"
#include "core/db/Schema.h"

namespace TrigrammiOrdinati {

QString colonna(const IndiceTrigrammi &i)
{
    // The item search is sorted by description.
    if (i.tabella == QLatin1String("Anagrafica Articoli") && i.nome == QLatin1String("ricerca"))
        return QStringLiteral("Descrizione Articolo");
    return {};
}

QString chiave(const IndiceTrigrammi &i)
{
    const Tabella *t = Schema::programma().tabella(i.tabella);
    const Indice *pk = t ? t->chiavePrimaria() : nullptr;
    return pk && pk->colonne.size() == 1 ? pk->colonne.first() : QString();
}

QString nomePosti(const IndiceTrigrammi &i)
{
    return i.nomeFisico() + QStringLiteral("_posti");
}

QString filtroLimitato(const IndiceTrigrammi &i)
{
    const QString fts = DialettoSql::id(i.nomeFisico());
    return QStringLiteral("%1.rowid IN (SELECT \"riga\" FROM %2 WHERE \"posto\" IN (SELECT rowid FROM %3 WHERE %3 "
                          "MATCH trigrammi_fts(?) AND rowid < ?))")
        .arg(DialettoSql::id(i.tabella), DialettoSql::id(nomePosti(i)), fts);
}

QString posto(const IndiceTrigrammi &i)
{
    return QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH trigrammi_fts(?) ORDER BY rowid LIMIT 1 OFFSET ?")
        .arg(DialettoSql::id(i.nomeFisico()));
}

QString trigrammiDelModello(const IndiceTrigrammi &i)
{
    // Counting stops at RigheContate: enough to tell a rare trigram from a common one; in the
    // primary key's order, so that the planner walks the key instead of gathering every row of
    // a common trigram first. The
    // planner guesses a thousand rows for each set function; kept to a few dozen trigrams, its
    // estimate stays that of a short statement (a long one would be compiled first, which costs
    // more than the whole search).
    return QStringLiteral("SELECT \"t\", (SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE \"trigramma\" = \"x\".\"t\" "
                          "ORDER BY \"trigramma\", \"chiave\", \"riga\" LIMIT %2) AS \"c\") FROM (SELECT DISTINCT "
                          "substr(\"r\", \"g\", 3) AS \"t\" FROM "
                          "regexp_split_to_table(lower(CAST(? AS text)), '[%_]') AS \"r\", "
                          "generate_series(1, length(\"r\") - 2) AS \"g\" LIMIT 48) AS \"x\" ORDER BY 2, 1")
        .arg(DialettoSql::id(nomePosti(i)))
        .arg(RigheContate);
}

QString postoPerChiavi(const IndiceTrigrammi &i, int altri)
{
    const QString p = DialettoSql::id(nomePosti(i));
    QString s = QStringLiteral(
                    "SELECT \"a\".\"chiave\", \"a\".\"riga\" FROM (SELECT \"chiave\", \"riga\" FROM %1 WHERE "
                    "\"trigramma\" = ? ORDER BY \"chiave\", \"riga\" LIMIT ?) AS \"a\" WHERE TRUE")
                    .arg(p);
    for (int k = 0; k < altri; ++k)
        s += QStringLiteral(
                 " AND EXISTS (SELECT 1 FROM %1 AS \"b\" WHERE \"b\".\"trigramma\" = ? AND \"b\".\"chiave\" = "
                 "\"a\".\"chiave\" AND \"b\".\"riga\" = \"a\".\"riga\")")
                 .arg(p);
    return s + QStringLiteral(" ORDER BY \"a\".\"chiave\", \"a\".\"riga\" LIMIT 1 OFFSET ?");
}

QString filtroPerTrigramma(const IndiceTrigrammi &i)
{
    return QStringLiteral("%1.%2 = ANY (ARRAY(SELECT \"riga\" FROM %3 WHERE \"trigramma\" = ?))")
        .arg(DialettoSql::id(i.tabella), DialettoSql::id(chiave(i)), DialettoSql::id(nomePosti(i)));
}

bool senzaPostingNienteCorrisponde(const IndiceTrigrammi &i)
{
    // The searched text is Null where the order value is: such a row has no postings and
    // matches nothing.
    return i.colonne.contains(colonna(i)) && !i.nulliComeVuoti;
}

QString filtroPerChiavi(const IndiceTrigrammi &i)
{
    // An array of keys: the table is read by its primary key, whatever the planner guesses of
    // how many there are.
    return QStringLiteral(
               "%1.%2 = ANY (ARRAY(SELECT \"riga\" FROM %3 WHERE \"trigramma\" = ? AND (\"chiave\", \"riga\") "
               "<= (CAST(? AS citext), CAST(? AS citext))))")
        .arg(DialettoSql::id(i.tabella), DialettoSql::id(chiave(i)), DialettoSql::id(nomePosti(i)));
}

} // namespace TrigrammiOrdinati
