#include "core/db/TrigrammiOrdinati.h"

#include "core/db/DialettoSql.h"

namespace TrigrammiOrdinati {

QString colonna(const IndiceTrigrammi &i)
{
    // The item search is sorted by description.
    if (i.tabella == QLatin1String("Anagrafica Articoli") && i.nome == QLatin1String("ricerca"))
        return QStringLiteral("Descrizione Articolo");
    return {};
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

} // namespace TrigrammiOrdinati
