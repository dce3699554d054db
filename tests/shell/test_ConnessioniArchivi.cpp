#include "core/Ambiente.h"
#include "core/db/CreazioneDatabase.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "lookup/ArchivioRicerca.h"
#include "printing/ReportStampa.h"
#include "shell/ConversioneArchivi.h"
#include "shell/GestioneAziende.h"
#include "shell/GestioneCopie.h"
#include "shell/ManutenzioneArchivi.h"
#include "support/DbTest.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <string>

namespace {

// The process holding SQLite's shared lock on the database file (the lock that keeps another
// program from folding and deleting the write-ahead log), 0 when nobody holds it. Asked with a
// descriptor of the caller, which has no connection of its own to the file meanwhile.
qint64 chiTieneIlFile(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR);
    if (fd < 0)
        return -1;
    struct flock l
    {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = 0x40000000 + 2; // SQLite's shared-lock bytes, past its pending byte
    l.l_len = 510;
    const int esito = ::fcntl(fd, F_GETLK, &l);
    ::close(fd);
    return esito == 0 && l.l_type != F_UNLCK ? qint64(l.l_pid) : 0;
}

// The program under test, started again as a second process: its session connection, a
// report (its own connection, opened and closed) and an F4 (the lookups' connection, kept);
// then it writes one row a line of its input asks for, each committed, until it is killed.
TEST(ProgrammaConLucchetto, ScriveFinoAQuandoLoUccidono)
{
    const QString percorso = qEnvironmentVariable("CORVELLA_PROVA_LUCCHETTO");
    if (percorso.isEmpty())
        GTEST_SKIP() << "started only by the two-process test";
    ParametriConnessione p;
    p.percorso = percorso;
    DatabaseAzienda sessione;
    ASSERT_TRUE(sessione.apri(p)) << sessione.ultimoErrore().descrizione.toStdString();
    RigheReport righe;
    QString errore;
    ASSERT_TRUE(ReportStampa::eseguiSolaLettura(sessione,
                                                {QStringLiteral("SELECT COUNT(*) FROM \"Prova Lucchetto\""), {}},
                                                righe,
                                                &errore))
        << errore.toStdString();
    ArchivioRicerca f4;
    ASSERT_TRUE(f4.apri(p));
    std::cout << "PRONTO" << std::endl;
    std::string riga;
    while (std::getline(std::cin, riga)) {
        const int n = QString::fromStdString(riga).section(u' ', 1).toInt();
        ASSERT_TRUE(sessione.iniziaTransazione());
        ASSERT_TRUE(sessione.esegui(QStringLiteral("INSERT INTO \"Prova Lucchetto\" (\"N\") VALUES (?)"), {n}));
        ASSERT_TRUE(sessione.confermaTransazione());
        std::cout << "SCRITTO " << n << std::endl;
    }
}

// The next line the program writes, empty when none comes within the time.
QString rigaDa(QProcess &programma)
{
    while (!programma.canReadLine())
        if (!programma.waitForReadyRead(30000))
            return {};
    return QString::fromLocal8Bit(programma.readLine()).trimmed();
}

// The program above started on a database holding "Prova Lucchetto"; true once it is ready.
bool avviaProgramma(QProcess &programma, const QString &percorso)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVELLA_PROVA_LUCCHETTO"), percorso);
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    programma.setProcessEnvironment(env);
    programma.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ProgrammaConLucchetto.*")});
    if (!programma.waitForStarted(30000))
        return false;
    QString riga;
    do
        riga = rigaDa(programma);
    while (!riga.isEmpty() && riga != QLatin1String("PRONTO"));
    return riga == QLatin1String("PRONTO");
}

class LucchettoTest : public DbTest
{
protected:
    // Another program opens and closes the file: a copy tool reading it, then a second
    // workstation connecting and leaving (its close folds and deletes the journal when it is
    // the only one holding the file).
    void altroProgrammaApreEChiude()
    {
        {
            QFile f(parametri().percorso);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.read(16), QByteArray("SQLite format 3\0", 16));
        }
        DatabaseAzienda altro;
        ASSERT_TRUE(altro.apri(parametri()));
        Query q(altro);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Prova Lucchetto\""), {}));
    }
};

TEST_P(LucchettoTest, IlProgrammaTieneIlFileEOgniRigaConfermataSopravviveAllaSuaFine)
{
    if (GetParam() != MotoreDb::Sqlite)
        GTEST_SKIP() << "file locks: SQLite only";
    ASSERT_TRUE(db.esegui(QStringLiteral("CREATE TABLE \"Prova Lucchetto\" (\"N\" INTEGER)")));
    db.chiudi(); // this process is the other program: no connection of its own

    QProcess programma;
    ASSERT_TRUE(avviaProgramma(programma, parametri().percorso)) << programma.readAllStandardError().toStdString();
    const qint64 pid = programma.processId();
    EXPECT_EQ(chiTieneIlFile(parametri().percorso), pid);

    QList<int> scritte;
    for (int n = 1; n <= 6; ++n) {
        if (n % 3 == 1) {
            altroProgrammaApreEChiude();
            EXPECT_EQ(chiTieneIlFile(parametri().percorso), pid) << "before row " << n;
            EXPECT_TRUE(QFileInfo::exists(parametri().percorso + QStringLiteral("-wal")));
        }
        programma.write(QStringLiteral("SCRIVI %1\n").arg(n).toLocal8Bit());
        ASSERT_EQ(rigaDa(programma), QStringLiteral("SCRITTO %1").arg(n));
        scritte << n;
    }
    altroProgrammaApreEChiude();
    programma.kill(); // SIGKILL: no connection closes, nothing is folded back
    ASSERT_TRUE(programma.waitForFinished(30000));

    ASSERT_TRUE(db.apri(parametri()));
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"N\" FROM \"Prova Lucchetto\" ORDER BY \"N\""), {}));
    QList<int> trovate;
    while (q.next())
        trovate << q.valore(0).toInt();
    EXPECT_EQ(trovate, scritte);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(LucchettoTest);

// An F4 and a report leave the lookups' connection open on the company; restore, compaction,
// upgrade and deletion close it (with every other) and open it again after.
class ConnessioniAperteTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(
            db.esegui(QStringLiteral("INSERT INTO \"Lingue\" (\"Codice\", \"Descrizione\") VALUES ('I', 'Italiano')")));
    }

    void f4EReport(ArchivioRicerca &f4, const ParametriConnessione &p)
    {
        ASSERT_TRUE(f4.apri(p));
        QList<QVariantList> righe;
        Query q(f4.database());
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Lingue\""), {}));
        DatabaseAzienda sessione;
        ASSERT_TRUE(sessione.apri(p));
        RigheReport r;
        QString errore;
        ASSERT_TRUE(ReportStampa::eseguiSolaLettura(sessione, {QStringLiteral("SELECT * FROM \"Lingue\""), {}}, r, &errore))
            << errore.toStdString();
    }

    static QStringList lingue(DatabaseAzienda &d)
    {
        Query q(d);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice\" FROM \"Lingue\" ORDER BY \"Codice\""), {}))
            << d.ultimoErrore().descrizione.toStdString();
        QStringList l;
        while (q.next())
            l << q.testo(QStringLiteral("Codice"));
        return l;
    }

    QString percorso() const { return GetParam() == MotoreDb::Sqlite ? parametri().percorso : parametri().database; }
};

TEST_P(ConnessioniAperteTest, RipristinoDaInterno)
{
    GestioneCopie copie(db, parametri(), QStringLiteral("001"));
    ErroreDb e;
    ASSERT_TRUE(copie.copiaInterna(&e)) << e.descrizione.toStdString();
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Lingue\" (\"Codice\", \"Descrizione\") VALUES ('E', 'Inglese')")));
    ArchivioRicerca f4;
    f4EReport(f4, parametri());
    ASSERT_TRUE(copie.ripristinoInterno(&e)) << e.numero << ' ' << e.descrizione.toStdString();
    EXPECT_EQ(lingue(db), QStringList{QStringLiteral("I")});
    // The lookup is open again, on the restored database.
    ASSERT_TRUE(f4.aperto());
    EXPECT_EQ(lingue(f4.database()), QStringList{QStringLiteral("I")});
}

TEST_P(ConnessioniAperteTest, RecuperaECompatta)
{
    ArchivioRicerca f4;
    f4EReport(f4, parametri());
    ManutenzioneArchivi m(db, parametri(), percorso());
    EXPECT_TRUE(m.recuperaECompatta()) << avvisi.testi().join('\n').toStdString();
    bool compattato = false;
    for (const auto &v : avvisi.voci)
        compattato = compattato || v.testo.startsWith(QStringLiteral("Compattazione di "));
    EXPECT_TRUE(compattato) << avvisi.testi().join('\n').toStdString();
    EXPECT_FALSE(avvisi.contiene(QStringLiteral("Errore non gestito. Codice: 70")));
    ASSERT_TRUE(f4.aperto());
    EXPECT_EQ(lingue(f4.database()), QStringList{QStringLiteral("I")});
}

TEST_P(ConnessioniAperteTest, ConversioneSuRichiesta)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("DROP TABLE \"Zone Sottozone\"")));
    ArchivioRicerca f4;
    f4EReport(f4, parametri());
    ManutenzioneArchivi m(db, parametri(), percorso());
    avvisi.rispondi(Avvisi::Risposta::No); // the report is not opened
    EXPECT_TRUE(m.converti(false)) << avvisi.testi().join('\n').toStdString();
    ASSERT_TRUE(db.aperto());
    EXPECT_TRUE(db.esisteTabella(QStringLiteral("Zone Sottozone")));
    ASSERT_TRUE(f4.aperto());
    EXPECT_TRUE(f4.database().esisteTabella(QStringLiteral("Zone Sottozone")));
    EXPECT_EQ(lingue(f4.database()), QStringList{QStringLiteral("I")});
}

TEST_P(ConnessioniAperteTest, EliminazioneDellAzienda)
{
    const ParametriConnessione altra = nuovaAzienda(QStringLiteral("002"));
    ArchivioRicerca f4;
    f4EReport(f4, altra);
    DatabaseAzienda stampa; // a report still holding its connection
    ASSERT_TRUE(stampa.apri(altra));
    QString errore;
    ASSERT_TRUE(GestioneAziende::EliminaDatabase(altra, &errore)) << errore.toStdString();
    EXPECT_FALSE(f4.aperto());
    EXPECT_FALSE(stampa.aperto());
    DatabaseAzienda dopo;
    EXPECT_FALSE(dopo.apri(altra));
    if (GetParam() == MotoreDb::Sqlite) {
        for (const QString &s : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            EXPECT_FALSE(QFileInfo::exists(altra.percorso + s)) << s.toStdString();
    }
    // The company in use is untouched.
    EXPECT_EQ(lingue(db), QStringList{QStringLiteral("I")});
}

TEST_P(ConnessioniAperteTest, UnArchivioCheUnAltroProgrammaTieneApertoNonSiElimina)
{
    if (GetParam() != MotoreDb::Sqlite)
        GTEST_SKIP() << "the server refuses to drop a database in use by itself";
    ASSERT_TRUE(db.esegui(QStringLiteral("CREATE TABLE \"Prova Lucchetto\" (\"N\" INTEGER)")));
    QProcess altro;
    ASSERT_TRUE(avviaProgramma(altro, parametri().percorso)) << altro.readAllStandardError().toStdString();
    db.chiudi();
    QString errore;
    EXPECT_FALSE(GestioneAziende::EliminaDatabase(parametri(), &errore));
    EXPECT_TRUE(QFileInfo::exists(parametri().percorso));
    EXPECT_TRUE(QFileInfo::exists(parametri().percorso + QStringLiteral("-wal")));
    altro.closeWriteChannel(); // the program ends and closes its connections
    ASSERT_TRUE(altro.waitForFinished(30000));
    ASSERT_TRUE(db.apri(parametri()));
    EXPECT_EQ(lingue(db), QStringList{QStringLiteral("I")});
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ConnessioniAperteTest);

// The template ships read-only in spirit: loading the standard places out of it at the start
// reads it and leaves every byte (and its date, which says whether a company is aligned).
class ModelloTest : public DbTest
{
protected:
    void TearDown() override
    {
        if (m_risorseCambiate)
            qputenv("CORVELLA_RISORSE", m_risorsePrecedenti);
        if (m_risorseCambiate && m_risorsePrecedenti.isNull())
            qunsetenv("CORVELLA_RISORSE");
        DbTest::TearDown();
    }

    // A template of its own, made as the build makes it, with one standard place.
    QString modelloProprio()
    {
        const QString cartellaRisorse = cartella() + QStringLiteral("/risorse");
        const QString modello = cartellaRisorse + QStringLiteral("/Corvella.mdb");
        QString errore;
        EXPECT_TRUE(CreazioneDatabase::creaFileSqlite(modello, Schema::programma(), &errore)) << errore.toStdString();
        {
            ParametriConnessione p;
            p.percorso = modello;
            DatabaseAzienda m;
            EXPECT_TRUE(m.apri(p));
            EXPECT_TRUE(
                m.esegui(QStringLiteral("INSERT INTO \"Localita\" (\"Codice\", \"Localita\", \"Provincia\", \"Cap\") "
                                        "VALUES ('A001', 'Abano Terme', 'PD', '35031')")));
            EXPECT_TRUE(m.esegui(QStringLiteral("PRAGMA journal_mode=DELETE")));
        }
        m_risorsePrecedenti = qgetenv("CORVELLA_RISORSE");
        m_risorseCambiate = true;
        qputenv("CORVELLA_RISORSE", QFile::encodeName(cartellaRisorse));
        EXPECT_EQ(Ambiente::percorsoTemplate(), modello);
        return modello;
    }

    static QByteArray impronta(const QString &file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

private:
    QByteArray m_risorsePrecedenti;
    bool m_risorseCambiate = false;
};

TEST_P(ModelloTest, AllineamentoELocalitaStandardLeggonoIlModelloSenzaToccarlo)
{
    const QString modello = modelloProprio();
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Localita\"")));
    db.chiudi();
    const QByteArray prima = impronta(modello);
    const QDateTime data = QFileInfo(modello).lastModified();

    const QString nome = GetParam() == MotoreDb::Sqlite ? parametri().percorso : parametri().database;
    avvisi.rispondi(Avvisi::Risposta::Si); // align
    avvisi.rispondi(Avvisi::Risposta::No); // the report is not opened
    VerificaVersioneArchivi(modello, parametri(), nome);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Caricato l'archivio standard 'Località'")))
        << avvisi.testi().join('\n').toStdString();
    // A company made from it on the same engine reads it too.
    const ParametriConnessione nuova = nuovaAzienda(QStringLiteral("002"));

    EXPECT_EQ(impronta(modello), prima);
    EXPECT_EQ(QFileInfo(modello).lastModified(), data);
    EXPECT_FALSE(QFileInfo::exists(modello + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(modello + QStringLiteral("-shm")));
    ASSERT_TRUE(db.apri(parametri()));
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Localita\" FROM \"Localita\""), {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.testo(QStringLiteral("Localita")), QStringLiteral("Abano Terme"));
    DatabaseAzienda d2;
    ASSERT_TRUE(d2.apri(nuova));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ModelloTest);

} // namespace
