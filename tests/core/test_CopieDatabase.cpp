#include "core/db/ControlloIstruzioni.h"
#include "core/db/CopieDatabase.h"
#include "core/db/CreazioneDatabase.h"
#include "core/db/DialettoSql.h"
#include "support/DbTest.h"
#include "support/Righe.h"

namespace {

class CopieDatabaseTest : public DbTest
{
protected:
    void TearDown() override
    {
        ImpostaGuastoDiProva({});
        if (GetParam() == MotoreDb::Postgres && !IsSkipped())
            for (const char *resto : {"_ripristino", "_precedente"}) {
                ParametriConnessione p = parametri();
                p.database += QLatin1String(resto);
                QString errore;
                EXPECT_TRUE(CreazioneDatabase::eliminaDatabasePostgres(p, &errore)) << errore.toStdString();
            }
        DbTest::TearDown();
    }

    QStringList lingue()
    {
        return righeLette(db,
                          QStringLiteral("SELECT * FROM \"Lingue\" ORDER BY \"Codice\""),
                          {},
                          {QStringLiteral("Codice"), QStringLiteral("Descrizione")});
    }

    bool esiste(const QString &suffisso)
    {
        ParametriConnessione p = parametri();
        p.database += suffisso;
        return CreazioneDatabase::esisteDatabasePostgres(p);
    }
};

// The restored database takes the company's name in one step: when the switch fails after the
// old one was renamed, the server takes the rename back and the company's database is there,
// whole, under its name; the next restore then succeeds.
TEST_P(CopieDatabaseTest, UnRipristinoInterrottoTraIDueNomiLasciaLAzienda)
{
    if (GetParam() == MotoreDb::Sqlite)
        GTEST_SKIP() << "a SQLite restore puts the copy in place with one rename of the file";
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Lingue\" (\"Codice\", \"Descrizione\") VALUES ('I', 'Italiano')")));
    const QString copia = cartella() + QStringLiteral("/copia.dump");
    ErroreDb e;
    ASSERT_TRUE(CopieDatabase::copia(parametri(), copia, &e)) << e.descrizione.toStdString();
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Lingue\" (\"Codice\", \"Descrizione\") VALUES ('E', 'Inglese')")));
    db.chiudi();

    // The statement that gives the restored database the company's name fails, as a lost
    // connection would make it.
    const QString nomeAzienda = DialettoSql::id(parametri().database);
    ImpostaGuastoDiProva([&](const QString &sql) {
        return sql.contains(QLatin1String("RENAME TO")) && sql.trimmed().endsWith(nomeAzienda);
    });
    EXPECT_FALSE(CopieDatabase::ripristina(parametri(), copia, &e));
    EXPECT_TRUE(e.presente());
    ImpostaGuastoDiProva({});
    ASSERT_TRUE(db.apri(parametri())) << db.ultimoErrore().descrizione.toStdString();
    EXPECT_EQ(lingue(), QStringList({QStringLiteral("E/Inglese"), QStringLiteral("I/Italiano")}));
    EXPECT_FALSE(esiste(QStringLiteral("_precedente")));
    EXPECT_FALSE(esiste(QStringLiteral("_ripristino")));
    db.chiudi();

    ASSERT_TRUE(CopieDatabase::ripristina(parametri(), copia, &e)) << e.descrizione.toStdString();
    ASSERT_TRUE(db.apri(parametri()));
    EXPECT_EQ(lingue(), QStringList{QStringLiteral("I/Italiano")});
    EXPECT_FALSE(esiste(QStringLiteral("_precedente")));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(CopieDatabaseTest);

} // namespace
