/*
 * Builds SQL from table and column names and runs it on the connection the caller passes in, with
 * values sent as bound parameters. The pair form of the insert only splits its list and hands over
 * to the two-list form. Failures show in different ways: the insert and the single-value read add
 * a test failure, the count answers -1, and the row reader returns the error as its result.
 */
#include "support/Righe.h"

#include "core/db/DialettoSql.h"
#include "core/db/Query.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

bool inserisciRiga(DatabaseAzienda &db, const QString &tabella, const QStringList &colonne, const QVariantList &valori)
{
    QStringList nomi;
    QStringList segni;
    // One placeholder per column: columns A and B end in "VALUES (?, ?)".
    for (const QString &c : colonne) {
        nomi << db.dialetto().id(c);
        segni << QStringLiteral("?");
    }
    Query q(db);
    const bool ok = q.esegui(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(db.dialetto().id(tabella),
                                      nomi.join(QStringLiteral(", ")),
                                      segni.join(QStringLiteral(", "))),
                             valori);
    // ADD_FAILURE does not stop the test, so a caller that cannot go on without the row must look
    // at the result.
    if (!ok)
        ADD_FAILURE() << tabella.toStdString() << ": " << db.ultimoErrore().descrizione.toStdString();
    return ok;
}

bool inserisciRiga(DatabaseAzienda &db, const QString &tabella, const QList<std::pair<QString, QVariant>> &valori)
{
    QStringList colonne;
    QVariantList v;
    for (const auto &[c, x] : valori) {
        colonne << c;
        v << x;
    }
    return inserisciRiga(db, tabella, colonne, v);
}

int contaRighe(DatabaseAzienda &db, const QString &tabella, const QString &dove, const QVariantList &valori)
{
    Query q(db);
    // `dove` enters the statement as written: the caller quotes its column names and puts a ? for
    // each of `valori`.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + db.dialetto().id(tabella)
                        + (dove.isEmpty() ? QString() : QStringLiteral(" WHERE ") + dove);
    if (!q.esegui(sql, valori) || !q.next())
        return -1;
    return q.valore(0).toInt();
}

QStringList righeLette(DatabaseAzienda &db, const QString &sql, const QVariantList &valori, const QStringList &colonne)
{
    Query q(db);
    if (!q.esegui(sql, valori))
        return {QStringLiteral("<errore> ") + db.ultimoErrore().descrizione};
    QStringList out;
    while (q.next()) {
        QStringList r;
        const QSqlRecord rec = q.qt().record();
        // Read by name, so the order follows `colonne`, not the SELECT. A Null gives an empty
        // text: "A " and Null become "A/".
        for (const QString &c : colonne)
            r << rec.value(c).toString().trimmed();
        out << r.join(QLatin1Char('/'));
    }
    return out;
}

QVariant valoreDi(DatabaseAzienda &db,
                  const QString &tabella,
                  const QString &colonna,
                  const QString &colonnaChiave,
                  const QVariant &chiave,
                  const QVariant &seManca)
{
    const DialettoSql &d = db.dialetto();
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(d.id(colonna), d.id(tabella), d.id(colonnaChiave)),
                  {chiave})) {
        ADD_FAILURE() << tabella.toStdString() << "." << colonna.toStdString() << ": "
                      << db.ultimoErrore().descrizione.toStdString();
        return seManca;
    }
    // `seManca` stands in for a missing row only; a row found with a Null gives that Null.
    return q.next() ? q.valore(0) : seManca;
}

QStringList fotografiaTabelle(DatabaseAzienda &db, const QStringList &tabelle)
{
    QStringList righe;
    for (const QString &t : tabelle) {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"%1\"").arg(t), {})) << t.toStdString();
        while (q.next()) {
            const QSqlRecord r = q.qt().record();
            QStringList v;
            for (int i = 0; i < r.count(); ++i)
                v << r.value(i).toString();
            righe << t + QLatin1Char(':') + v.join(QLatin1Char('|'));
        }
    }
    // Without ORDER BY the engine may return rows in any order; sorting makes two snapshots
    // comparable, and repeated rows stay repeated.
    righe.sort();
    return righe;
}
