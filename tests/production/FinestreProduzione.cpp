/*
 * Gives the window tests their shared SQL helpers: reading one value, checked writes, text
 * snapshots of a table, and the seeding of work centres and items. Both seeding methods write
 * through eseguiOk, so a refused insert shows its SQL and the database error. Nothing is kept
 * between calls; each one goes to the fixture's open db.
 */
#include "FinestreProduzione.h"

#include "core/db/DialettoSql.h"
#include "core/db/Query.h"

// A failed statement and a result with no row both give an invalid QVariant.
QVariant FinestreProduzioneTest::valore(const QString &sql, const QVariantList &valori)
{
    Query q(db);
    if (!q.esegui(sql, valori) || !q.next())
        return {};
    return q.valore(0);
}

// ASSERT_TRUE returns from this helper only, so after a failure the calling test goes on unless it
// checks HasFatalFailure().
void FinestreProduzioneTest::eseguiOk(const QString &sql, const QVariantList &valori)
{
    ASSERT_TRUE(db.esegui(sql, valori)) << sql.toStdString() << " " << db.ultimoErrore().descrizione.toStdString();
}

QStringList FinestreProduzioneTest::fotografia(const QString &tabella, const QStringList &colonne)
{
    QStringList ids;
    for (const QString &c : colonne)
        ids << db.dialetto().id(c);
    QStringList r;
    Query q(db);
    // The first two columns given are the sort key, so callers must list the key columns first for
    // two snapshots to compare row by row.
    EXPECT_TRUE(q.esegui(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                             .arg(ids.join(QStringLiteral(", ")), db.dialetto().id(tabella), ids.mid(0, 2).join(u',')),
                         {}));
    while (q.next()) {
        QStringList t;
        for (int i = 0; i < colonne.size(); ++i)
            t << q.valore(i).toString();
        r << t.join(u'|');
    }
    return r;
}

void FinestreProduzioneTest::centro(const QString &codice,
                                    const QString &descrizione,
                                    const QList<std::tuple<QString, QString, double>> &op)
{
    int n = 0;
    for (const auto &[id, tipo, costo] : op)
        eseguiOk(QStringLiteral(
                     "INSERT INTO \"Centri di Lavoro\" (\"Codice centro\", \"Numero Lavorazione\", "
                     "\"Descrizione centro\", \"Unità di Misura\", \"ID Lavorazione\", \"Tipo lavorazione\", "
                     "\"Costo Lavorazione\", \"Quantità Lavorazione\") VALUES (?, ?, ?, 'HH', ?, ?, ?, 0)"),
                 {codice, n++, descrizione, id, tipo, costo});
}

void FinestreProduzioneTest::articolo(const QString &codice, const QString &descrizione, const QString &unita)
{
    eseguiOk(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\", "
                            "\"Unità di Misura\") VALUES (?, ?, ?)"),
             {codice, descrizione, unita});
}
