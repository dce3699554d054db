#include "core/Ambiente.h"
#include "core/db/ConnessioniChiuse.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/CopieDatabase.h"
#include "core/db/CreazioneDatabase.h"
#include "core/db/DialettoSql.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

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

namespace {

QString modo(const QString &file)
{
    struct stat st
    {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return QStringLiteral("nessuno");
    return QString::number(st.st_mode & 0777, 8);
}

// Every file that holds a company is its owner's (0600), or its group's too (0660) in a folder
// the group shares; a copy, a compaction or a restore never opens it wider than its source; the
// program's folders are 0700, 0770 under a group-shared one.
TEST_P(CopieDatabaseTest, FileDellAziendaLeggibiliSoloDalProprietario)
{
    if (GetParam() == MotoreDb::Postgres)
        GTEST_SKIP() << "the company lives on the server: only its archive file is written";
    constexpr auto Proprietario = "600";
    constexpr auto Gruppo = "660";
    const QString azienda = parametri().percorso;
    db.chiudi();
    ErroreDb e;
    for (const bool condivisa : {false, true}) {
        SCOPED_TRACE(condivisa ? "group folder" : "private folder");
        const QString base = cartella() + (condivisa ? QStringLiteral("/gruppo") : QStringLiteral("/privata"));
        ASSERT_TRUE(QDir().mkpath(base));
        ASSERT_TRUE(QFile::setPermissions(base,
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | (condivisa ? QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                                 | QFileDevice::ExeGroup
                                                           : QFileDevice::Permissions())));
        EXPECT_TRUE(CopieDatabase::creaCartella(base + QStringLiteral("/ARCHIVI/COPIE")));
        EXPECT_EQ(modo(base + QStringLiteral("/ARCHIVI")), condivisa ? QStringLiteral("770") : QStringLiteral("700"));
        EXPECT_EQ(modo(base + QStringLiteral("/ARCHIVI/COPIE")),
                  condivisa ? QStringLiteral("770") : QStringLiteral("700"));

        // A new company from the template.
        ParametriConnessione nuova = parametri();
        nuova.percorso = base + QStringLiteral("/ARCHIVI/NUOARCHI.MDB");
        QString testo;
        ASSERT_TRUE(CreazioneDatabase::creaDaTemplate(nuova, Ambiente::percorsoTemplate(), &testo))
            << testo.toStdString();
        EXPECT_EQ(modo(nuova.percorso), condivisa ? Gruppo : Proprietario);

        // The company file 0644 by hand: copies stay within the folder's mode and the source's.
        for (const bool aperta : {false, true}) {
            SCOPED_TRACE(aperta ? "source 0644" : "source 0600");
            ASSERT_TRUE(QFile::setPermissions(azienda,
                                              aperta ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ReadGroup | QFileDevice::ReadOther
                                                     : QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            const QString copia = base + QStringLiteral("/ARCHIVI/COPIE/copia.mdb");
            QFile::remove(copia);
            ASSERT_TRUE(CopieDatabase::copia(parametri(), copia, &e)) << e.descrizione.toStdString();
            const QString atteso = !aperta ? Proprietario : condivisa ? QStringLiteral("640") : Proprietario;
            EXPECT_EQ(modo(copia), atteso) << "copy";
            // Restored over a 0600 company: the restored file is no wider than the copy.
            ParametriConnessione ripristinata = parametri();
            ripristinata.percorso = nuova.percorso;
            ASSERT_TRUE(CopieDatabase::ripristina(ripristinata, copia, &e)) << e.descrizione.toStdString();
            EXPECT_EQ(modo(nuova.percorso), atteso) << "restore";
        }
        // Compaction keeps a 0600 company 0600, the work file in a group folder included.
        ASSERT_TRUE(QFile::setPermissions(azienda, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        ASSERT_TRUE(CopieDatabase::compatta(parametri(), base + QStringLiteral("/TEMP.MDB"), &e))
            << e.descrizione.toStdString();
        EXPECT_EQ(modo(azienda), Proprietario) << "compaction";
    }
}

// A company file this process holds open is never copied raw (closing that descriptor would drop
// the connection's locks): neither the file nor its journal, nor as the backup a restore of
// another company reads; the open company goes on working, and once closed its file copies.
TEST_P(CopieDatabaseTest, UnFileDiUnAziendaApertaNonSiCopiaGrezzo)
{
    if (GetParam() == MotoreDb::Postgres)
        GTEST_SKIP() << "the company lives on the server: no file of it is held here";
    const QString azienda = parametri().percorso;
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Lingue\" (\"Codice\", \"Descrizione\") VALUES ('I', 'Italiano')")));
    ASSERT_TRUE(QFileInfo::exists(azienda + QStringLiteral("-wal")));
    const QString copia = cartella() + QStringLiteral("/grezza.mdb");
    for (const QString &sorgente : {azienda, azienda + QStringLiteral("-wal"), azienda + QStringLiteral("-shm")}) {
        SCOPED_TRACE(sorgente.toStdString());
        EXPECT_TRUE(FileDiDatabaseAperto(sorgente));
        EXPECT_FALSE(CopieDatabase::copiaFile(sorgente, copia));
        EXPECT_FALSE(QFileInfo::exists(copia));
    }
    // The same file under another name is the same file.
    const QString legame = cartella() + QStringLiteral("/legame.mdb");
    ASSERT_TRUE(QFile::link(azienda, legame));
    EXPECT_FALSE(CopieDatabase::copiaFile(legame, copia));

    ParametriConnessione altra = parametri();
    altra.percorso = cartella() + QStringLiteral("/ALTARCHI.MDB");
    QString testo;
    ASSERT_TRUE(CreazioneDatabase::creaDaTemplate(altra, Ambiente::percorsoTemplate(), &testo)) << testo.toStdString();
    EXPECT_FALSE(FileDiDatabaseAperto(altra.percorso));
    ErroreDb e;
    EXPECT_FALSE(CopieDatabase::ripristina(altra, azienda, &e));
    EXPECT_EQ(e.numero, ErroreDb::BloccatoDaAltroUtente);
    EXPECT_TRUE(e.descrizione.contains(azienda)) << e.descrizione.toStdString();

    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Lingue\" (\"Codice\", \"Descrizione\") VALUES ('E', 'English')")));
    EXPECT_EQ(lingue().size(), 2);
    db.chiudi();
    EXPECT_FALSE(FileDiDatabaseAperto(azienda));
    EXPECT_TRUE(CopieDatabase::copiaFile(azienda, copia));
}

} // namespace
