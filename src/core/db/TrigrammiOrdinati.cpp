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

TestoTrigrammi testo(const IndiceTrigrammi &i)
{
    return i.cercati.isEmpty() ? i.testo() : i.cercati.first();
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

QString corrispondenzeFino(const IndiceTrigrammi &i)
{
    return QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE %1 MATCH trigrammi_fts(?) LIMIT ?)")
        .arg(DialettoSql::id(i.nomeFisico()));
}

QString nomeLuoghi(const IndiceTrigrammi &i)
{
    return i.nomeFisico() + QStringLiteral("_luoghi");
}

QString nomeBlocco(const IndiceTrigrammi &i)
{
    return i.nomeFisico() + QStringLiteral("_blocco");
}

QString nomeDisordinati(const IndiceTrigrammi &i)
{
    return i.nomeFisico() + QStringLiteral("_disordinati");
}

QString nomeProssimi(const IndiceTrigrammi &i)
{
    return i.nomeFisico() + QStringLiteral("_prossimi");
}

QString bloccoDisordinato(const IndiceTrigrammi &i)
{
    return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"blocco\" = ?").arg(DialettoSql::id(nomeDisordinati(i)));
}

QString trigrammiDelModello(const IndiceTrigrammi &i)
{
    // Counted over the first pieces only: enough to tell a rare trigram from a common one. The
    // planner guesses a thousand rows for each set function; kept to a few hundred positions and
    // a few dozen trigrams, its estimate stays that of a short statement (a long one would be
    // compiled first, or get a large hash table, which costs more than the whole search). A
    // trigram left out only narrows less.
    return QStringLiteral(
               "SELECT \"t\", (SELECT COALESCE(SUM(\"n\"), 0) FROM (SELECT \"n\" FROM %1 WHERE \"trigramma\" "
               "= \"x\".\"t\" ORDER BY \"inizio\" LIMIT %2) AS \"c\") FROM (SELECT DISTINCT "
               "substr(\"r\", \"g\", 3) AS \"t\" FROM (SELECT \"r\", \"g\" FROM "
               "regexp_split_to_table(lower(CAST(? AS text)), '[%_]') AS \"r\", "
               "generate_series(1, length(\"r\") - 2) AS \"g\" LIMIT 256) AS \"y\" LIMIT 48) AS \"x\" ORDER BY 2, "
               "1")
        .arg(DialettoSql::id(nomePosti(i)))
        .arg(64);
}

bool senzaPostingNienteCorrisponde(const IndiceTrigrammi &i)
{
    // The searched text is Null where the order value is: such a row has no place and
    // matches nothing.
    const TestoTrigrammi t = testo(i);
    return t.colonne.contains(colonna(i)) && !t.nulliComeVuoti;
}

QString pezziDopo(const IndiceTrigrammi &i)
{
    return QStringLiteral("SELECT \"inizio\", \"fine\", \"posti\" FROM %1 WHERE \"trigramma\" = ? AND \"inizio\" > ? "
                          "ORDER BY \"inizio\" LIMIT ?")
        .arg(DialettoSql::id(nomePosti(i)));
}

QString pezziTra(const IndiceTrigrammi &i)
{
    // From the last piece starting at or before the lower end (it may reach past it).
    return QStringLiteral(
               "SELECT \"x\".\"k\", \"p\".\"inizio\", \"p\".\"posti\" FROM unnest(CAST(? AS text[])) WITH ORDINALITY "
               "AS \"x\"(\"t\", "
               "\"k\") CROSS JOIN LATERAL (SELECT \"inizio\", \"posti\" FROM %1 WHERE \"trigramma\" = \"x\".\"t\" AND "
               "\"inizio\" "
               ">= COALESCE((SELECT MAX(\"inizio\") FROM %1 WHERE \"trigramma\" = \"x\".\"t\" AND \"inizio\" <= "
               "CAST(? AS int8)), CAST(? AS int8)) AND \"inizio\" <= CAST(? AS int8)) AS \"p\"")
        .arg(DialettoSql::id(nomePosti(i)));
}

QString filtroPerPosti(const IndiceTrigrammi &i)
{
    // An array of keys: the table is read by its primary key, whatever the planner guesses of
    // how many there are.
    return QStringLiteral("%1.%2 = ANY (ARRAY(SELECT \"chiave\" FROM %3 WHERE \"posto\" = ANY (CAST(? AS int8[]))))")
        .arg(DialettoSql::id(i.tabella), DialettoSql::id(chiave(i)), DialettoSql::id(nomeLuoghi(i)));
}

QString testoPosti(const QList<qint64> &posti)
{
    QString s;
    s.reserve(posti.size() * 20 + 2);
    s += QLatin1Char('{');
    for (qsizetype k = 0; k < posti.size(); ++k) {
        if (k > 0)
            s += QLatin1Char(',');
        s += QString::number(posti.at(k));
    }
    return s + QLatin1Char('}');
}

QString testoTesti(const QStringList &testi)
{
    // Each element quoted, its quotes and backslashes escaped: any text stands as it is.
    QStringList parti;
    for (QString t : testi)
        parti << QLatin1Char('"')
                     + t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                           .replace(QLatin1Char('"'), QStringLiteral("\\\""))
                     + QLatin1Char('"');
    return QLatin1Char('{') + parti.join(QLatin1Char(',')) + QLatin1Char('}');
}

QList<qint64> leggiPosti(const QString &testo, qint64 base)
{
    QList<qint64> posti;
    qint64 v = 0;
    bool meno = false, cifre = false;
    for (const QChar c : testo) {
        if (c.isDigit()) {
            v = v * 10 + (c.unicode() - u'0');
            cifre = true;
        } else if (c == QLatin1Char('-')) {
            meno = true;
        } else {
            if (cifre)
                posti << base + (meno ? -v : v);
            v = 0;
            meno = cifre = false;
        }
    }
    if (cifre)
        posti << base + (meno ? -v : v);
    return posti;
}

} // namespace TrigrammiOrdinati
