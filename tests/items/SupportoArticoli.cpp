/*
 * Puts known lookup rows in the database before each test and gives the tests short ways to query
 * it. SetUp deletes before it inserts, so its codes are there once whatever the base class left.
 * righe counts through valore, and eseguiOk turns a failed statement into a test failure.
 */
#include "SupportoArticoli.h"

#include "core/db/Query.h"

void ArticoliDbTest::SetUp()
{
    SessioneDbTest::SetUp();
    // A skip or failure in the base SetUp does not end this one, and the statements below need a
    // working database.
    if (IsSkipped() || HasFatalFailure())
        return;
    eseguiOk(QStringLiteral("DELETE FROM \"Anagrafica Listini\""));
    eseguiOk(QStringLiteral("DELETE FROM \"Valute\" WHERE \"Codice Valuta\" = '09'"));
    // Three decimals, unlike the usual two, so that a price such as 3,125 shows whether the
    // currency is respected.
    eseguiOk(
        QStringLiteral("INSERT INTO \"Valute\" (\"Codice Valuta\", \"Descrizione valuta\", \"Numero decimali valuta\") "
                       "VALUES ('09', 'Dollaro', 3)"));
    for (const auto &[n, d, v] :
         {std::tuple{"01", "Ingrosso", ""}, std::tuple{"02", "Dettaglio", ""}, std::tuple{"05", "Estero", "09"}})
        eseguiOk(QStringLiteral("INSERT INTO \"Anagrafica Listini\" (\"Numero Listino\", \"Descrizione Listino\", "
                                "\"Codice Valuta\") VALUES (?, ?, ?)"),
                 {QString::fromLatin1(n), QString::fromLatin1(d), QString::fromLatin1(v)});
    eseguiOk(QStringLiteral("DELETE FROM \"Codici Iva\" WHERE \"Codice IVA\" IN ('022', '010')"));
    for (const auto &[c, d, a] : {std::tuple{"022", "IVA 22%", 22.0}, std::tuple{"010", "IVA 10%", 10.0}})
        eseguiOk(QStringLiteral("INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Descrizione Iva\", \"Aliquota\") VALUES "
                                "(?, ?, ?)"),
                 {QString::fromLatin1(c), QString::fromLatin1(d), a});
    eseguiOk(QStringLiteral("DELETE FROM \"Gruppi Merceologici\""));
    // A subgroup of one space marks the group's own row.
    for (const auto &[g, sg, d] : {std::tuple{"01", " ", "Ferramenta"}, std::tuple{"01", "A", "Viti"}})
        eseguiOk(QStringLiteral("INSERT INTO \"Gruppi Merceologici\" (\"Codice Gruppo\", \"Codice Sottogruppo\", "
                                "\"Descrizione\") VALUES (?, ?, ?)"),
                 {QString::fromLatin1(g), QString::fromLatin1(sg), QString::fromLatin1(d)});
    eseguiOk(QStringLiteral("DELETE FROM \"Linee prodotti\""));
    eseguiOk(QStringLiteral("INSERT INTO \"Linee prodotti\" (\"Codice linea\", \"Descrizione linea\") VALUES "
                            "('LUX', 'Linea lusso')"));
}

int ArticoliDbTest::righe(const QString &tabella, const QString &dove, const QVariantList &valori)
{
    // The condition goes into the SQL as it is; only the values for its question marks are bound.
    return valore(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(tabella)
                      + (dove.isEmpty() ? QString() : QStringLiteral(" WHERE ") + dove),
                  valori)
        .toInt();
}

QVariant ArticoliDbTest::valore(const QString &sql, const QVariantList &valori)
{
    Query q(db);
    // No row or a failed query gives an invalid value, which righe turns into 0.
    if (!q.esegui(sql, valori) || !q.next())
        return {};
    return q.valore(0);
}

void ArticoliDbTest::eseguiOk(const QString &sql, const QVariantList &valori)
{
    // A failure ends only this method; the caller continues.
    ASSERT_TRUE(db.esegui(sql, valori)) << sql.toStdString() << " " << db.ultimoErrore().descrizione.toStdString();
}
