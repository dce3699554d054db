/*
 * Tests how several windows, workstations and programs share the same records, on SQLite and on
 * PostgreSQL. A window takes a token, stamps the record it loads with that token and its
 * workstation id, and before saving checks that the stamp is still its own. A second connection to
 * the same database plays the other user, and one test starts a second process. The later tests
 * check that database triggers clear the stamp when someone else writes the row. The workstation
 * id lives in the process-wide session, so a test that changes it must set it back before the next
 * check.
 */
#include "core/BarraStato.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/ScritturaChiave.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>

namespace {

// The columns hWnd and ClientName together are the stamp: the token of the window and the id of
// its workstation. The text is parsed into a schema, so one declaration serves both engines.
const char *const Dichiarazione = R"(
TABLE "Prova Marcati"
"Codice" TEXT(10) REQUIRED
"Descrizione" TEXT(30)
"hWnd" LONG
"ClientName" TEXT(50)
INDEX "PrimaryKey" PRIMARY ("Codice")
)";

const QString DomandaVariato = QStringLiteral("Il record è stato variato da un altro utente/istanza.\n"
                                              "Si desidera proseguire sovrascrivendo le variazioni?");

// The id of this workstation for a test; cleared afterwards.
struct Postazione
{
    explicit Postazione(const QString &id) { Sessione::corrente().IdPostazione = id; }
    ~Postazione()
    {
        Sessione::corrente().IdPostazione.clear();
        // Cleared here as well, so a test that turns the flag on cannot leave it on, even when an
        // ASSERT ends it early.
        Sessione::corrente().TransazioniDisabilitate = false;
    }
};

// Gives each test a connection on one engine, the table with the single row A1 'prima', and the
// workstation id PC01.
class RecordCondivisiTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function. Without
        // this check the code below would go on without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        QString errore;
        const auto s = Schema::leggi(QString::fromUtf8(Dichiarazione), QStringLiteral("prova"), &errore);
        ASSERT_TRUE(s) << errore.toStdString();
        ASSERT_TRUE(db.eseguiTutti(db.dialetto().ddlTabella(s->tabelle().first())));
        ASSERT_TRUE(db.esegui(
            QStringLiteral("INSERT INTO \"Prova Marcati\" (\"Codice\", \"Descrizione\") VALUES ('A1', 'prima')")));
    }

    // Takes the connection as an argument so that a test can read what either user sees. A missing
    // row gives an empty string.
    QString descrizione(DatabaseAzienda &d)
    {
        Query q(d);
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"Descrizione\" FROM \"Prova Marcati\" WHERE \"Codice\" = 'A1'"), {}));
        return q.next() ? q.testo(QStringLiteral("Descrizione")) : QString();
    }

    // The save protocol of a data window: check the stamp, then write.
    bool salva(DatabaseAzienda &d, qint32 token, const QString &testo)
    {
        // True means that the record was changed by others and the user refused to overwrite it,
        // so nothing is written. The UPDATE itself does not look at the stamp again.
        if (VerificaRecordVariato(d, record, token))
            return false;
        return d.esegui(QStringLiteral("UPDATE \"Prova Marcati\" SET \"Descrizione\" = ? WHERE \"Codice\" = 'A1'"),
                        {testo});
    }

    // Built together with the fixture, so the id is already set when SetUp runs and is cleared
    // only after TearDown.
    Postazione postazione{QStringLiteral("PC01")};
    // Table, key columns and key values; the two lists run in parallel, the first value belonging
    // to the first column.
    const ChiaveRecord record{QStringLiteral("Prova Marcati"), {QStringLiteral("Codice")}, {QStringLiteral("A1")}};
};

TEST_P(RecordCondivisiTest, TokenDiversiPerOgniFinestra)
{
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    // The tokens are asked for alternately on two connections: they must differ across the whole
    // database, not just within one connection. They are above 0 because 0 in a stamp means that
    // no window holds the row.
    const qint32 a = NuovoTokenFinestra(db);
    const qint32 b = NuovoTokenFinestra(altra);
    const qint32 c = NuovoTokenFinestra(db);
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
}

TEST_P(RecordCondivisiTest, SecondaFinestraAvvisataENoAbbandona)
{
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    const qint32 finestraA = NuovoTokenFinestra(db);
    const qint32 finestraB = NuovoTokenFinestra(altra);
    // The order matters: the second stamp replaces the first, so from here on B is the holder and
    // A is the one to be asked.
    ASSERT_TRUE(MarcaRecord(db, record, finestraA));
    ASSERT_TRUE(MarcaRecord(altra, record, finestraB));
    // A's own save is checked against B's later stamp: asked, No keeps the record.
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_FALSE(salva(db, finestraA, QStringLiteral("da A")));
    EXPECT_EQ(descrizione(db), QStringLiteral("prima"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].testo, DomandaVariato);
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Corvella"));
    EXPECT_EQ(avvisi.voci[0].icona, Avvisi::Icona::Domanda);
    EXPECT_TRUE(avvisi.voci[0].domanda);
    EXPECT_EQ(avvisi.beep_, 1);
    // B holds the last stamp: it saves without a question.
    EXPECT_TRUE(salva(altra, finestraB, QStringLiteral("da B")));
    EXPECT_EQ(avvisi.voci.size(), 1);
    // Yes overwrites.
    avvisi.rispondi(Avvisi::Risposta::Si);
    // The record still carries B's stamp, so A is asked again; this time the answer lets the
    // UPDATE run.
    EXPECT_TRUE(salva(db, finestraA, QStringLiteral("da A")));
    EXPECT_EQ(descrizione(db), QStringLiteral("da A"));
}

// The write carries the stamp it read: a save by someone else in between, or a row added in
// between, makes it write nothing.
TEST_P(RecordCondivisiTest, ScritturaSoloSeLaMarcaLettaRegge)
{
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    const QList<ScritturaChiave::Campo> campi{{QStringLiteral("Descrizione"), QStringLiteral("mia")}};
    // Writes with token 5 on the condition that the stamp in the database is still the one passed
    // in.
    const auto scrivi = [&](const QString &codice, const MarcaRecordLetta &letta) {
        return ScritturaChiave::scriviSeInvariato(db,
                                                  QStringLiteral("Prova Marcati"),
                                                  {QStringLiteral("Codice")},
                                                  {codice},
                                                  campi,
                                                  5,
                                                  letta);
    };

    const auto letta = LeggiMarca(db, record);
    ASSERT_TRUE(letta);
    EXPECT_TRUE(letta->esiste);
    // Another connection stamps the row after it was read, so the stamp held in letta is now out
    // of date.
    ASSERT_TRUE(MarcaRecord(altra, record, 9));
    EXPECT_EQ(scrivi(QStringLiteral("A1"), *letta), ScritturaChiave::Esito::Variato);
    EXPECT_EQ(descrizione(db), QStringLiteral("prima"));
    // A refused write must also close the transaction it opened, or the connection would go on
    // holding its locks.
    EXPECT_EQ(db.livelloTransazione(), 0);
    // Reading again gives the stamp 9, which matches the database, so the same write succeeds. It
    // leaves the writer's own stamp behind, which is why token 5 counts as unchanged just after.
    const auto riletta = LeggiMarca(db, record);
    ASSERT_TRUE(riletta);
    EXPECT_EQ(riletta->hWnd, 9);
    EXPECT_EQ(scrivi(QStringLiteral("A1"), *riletta), ScritturaChiave::Esito::Scritto);
    EXPECT_EQ(descrizione(db), QStringLiteral("mia"));
    EXPECT_FALSE(RecordVariatoDaAltri(db, record, 5));

    const ChiaveRecord nuovo{QStringLiteral("Prova Marcati"), {QStringLiteral("Codice")}, {QStringLiteral("B1")}};
    // A missing row is a valid answer and not an error: the optional is filled and esiste is
    // false. If the row appears before the write, as B1 does here, the condition "still absent"
    // fails and the other user's row is left alone.
    const auto assente = LeggiMarca(db, nuovo);
    ASSERT_TRUE(assente);
    EXPECT_FALSE(assente->esiste);
    ASSERT_TRUE(altra.esegui(QStringLiteral("INSERT INTO \"Prova Marcati\" (\"Codice\") VALUES ('B1')")));
    EXPECT_EQ(scrivi(QStringLiteral("B1"), *assente), ScritturaChiave::Esito::Variato);
}

TEST_P(RecordCondivisiTest, AltraPostazioneOMaiMarcato)
{
    // Never stamped: the empty ClientName differs from the workstation id.
    EXPECT_TRUE(RecordVariatoDaAltri(db, record, 5));
    // Same token, other workstation: still changed by others.
    Sessione::corrente().IdPostazione = QStringLiteral("PC02");
    ASSERT_TRUE(MarcaRecord(db, record, 5));
    // The check compares the stamp with the current id of the session, so the id is changed only
    // around the stamping.
    Sessione::corrente().IdPostazione = QStringLiteral("PC01");
    EXPECT_TRUE(RecordVariatoDaAltri(db, record, 5));
    ASSERT_TRUE(MarcaRecord(db, record, 5));
    EXPECT_FALSE(RecordVariatoDaAltri(db, record, 5));
    // With the stamp its own the check returns false without asking, as the empty list of warnings
    // confirms.
    EXPECT_FALSE(VerificaRecordVariato(db, record, 5));
    EXPECT_TRUE(avvisi.voci.isEmpty());
    // A record gone meanwhile is not this window's any more.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Prova Marcati\"")));
    EXPECT_TRUE(RecordVariatoDaAltri(db, record, 5));
    // A null key names no record, so it counts as changed even with token 0.
    EXPECT_TRUE(RecordVariatoDaAltri(QVariant(), QVariant(), 0));
}

// Loading again a record the window already carries writes nothing (a server would keep a dead
// copy of every row at every load); a row another window or workstation stamped meanwhile is
// stamped again, and the save then goes through without a question.
TEST_P(RecordCondivisiTest, UnaRigaGiaMarcataNonSiRiscrive)
{
    const bool server = GetParam() == MotoreDb::Postgres;
    // Tells whether the row was physically written. In PostgreSQL xmin is the transaction that
    // made the current version of the row, so an UPDATE changes it even when the values stay the
    // same. In SQLite total_changes() counts the rows changed by this connection since it was
    // opened.
    const auto versione = [&] {
        Query q(db);
        EXPECT_TRUE(q.esegui(server ? QStringLiteral("SELECT CAST(xmin AS text) FROM \"Prova Marcati\" WHERE "
                                                     "\"Codice\" = 'A1'")
                                    : QStringLiteral("SELECT total_changes()"),
                             {}));
        return q.next() ? q.valore(0).toString() : QString();
    };
    ASSERT_TRUE(MarcaRecord(db, record, 5));
    const QString marcata = versione();
    ASSERT_TRUE(MarcaRecord(db, record, 5));
    EXPECT_EQ(versione(), marcata);
    EXPECT_FALSE(RecordVariatoDaAltri(db, record, 5));

    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    // Each pair differs from the holder (5, PC01) in one part only: first another window on the
    // same workstation, then the same token on another workstation. Either difference must be
    // enough.
    for (const auto &[token, postazione] :
         {std::pair{6, QStringLiteral("PC01")}, std::pair{5, QStringLiteral("PC02")}}) {
        Sessione::corrente().IdPostazione = postazione;
        ASSERT_TRUE(MarcaRecord(altra, record, token));
        // Back to the first workstation before checking, since both the check and the new stamp
        // take the id from the session.
        Sessione::corrente().IdPostazione = QStringLiteral("PC01");
        EXPECT_TRUE(RecordVariatoDaAltri(db, record, 5)) << token;
        ASSERT_TRUE(MarcaRecord(db, record, 5));
        EXPECT_NE(versione(), marcata);
        EXPECT_FALSE(RecordVariatoDaAltri(db, record, 5)) << token;
        // The save passes without a question, as the record was stamped again just before. The
        // second round uses token 5, hence the final text "dopo 5".
        EXPECT_TRUE(salva(db, 5, QStringLiteral("dopo %1").arg(token)));
    }
    EXPECT_TRUE(avvisi.voci.isEmpty());
    EXPECT_EQ(descrizione(db), QStringLiteral("dopo 5"));
}

TEST_P(RecordCondivisiTest, SalvataggioFallitoAnnullatoAncheConTransazioniDisabilitate)
{
    // A failing two-row save leaves nothing, whatever TransazioniDisabilitaTutte says.
    auto salvataggio = [&] {
        if (!IniziaTransazione(db))
            return false;
        // B1 goes in, then A1 breaks the primary key because SetUp already inserted it. Only a
        // rollback can bring the count back to 1.
        if (!db.esegui(QStringLiteral("INSERT INTO \"Prova Marcati\" (\"Codice\") VALUES ('B1')"))
            || !db.esegui(QStringLiteral("INSERT INTO \"Prova Marcati\" (\"Codice\") VALUES ('A1')"))) {
            AnnullaTransazione(db);
            return false;
        }
        return ConfermaTransazione(db);
    };
    auto righe = [&] {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Prova Marcati\""), {}));
        return q.next() ? q.valore(0).toInt() : -1;
    };
    EXPECT_FALSE(salvataggio());
    EXPECT_EQ(righe(), 1);
    EXPECT_EQ(db.livelloTransazione(), 0);
    Sessione::corrente().TransazioniDisabilitate = true;
    // With transactions switched off in the session the outcome must be the same: B1 is gone and
    // no level is left open.
    EXPECT_FALSE(salvataggio());
    EXPECT_EQ(righe(), 1);
    EXPECT_EQ(db.livelloTransazione(), 0);
}

TEST_P(RecordCondivisiTest, SecondoScrittoreAttendePoiBloccato)
{
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    // The first writer keeps its transaction open with the row changed, so the second meets a lock
    // and not a finished write.
    ASSERT_TRUE(IniziaTransazione(db));
    ASSERT_TRUE(
        db.esegui(QStringLiteral("UPDATE \"Prova Marcati\" SET \"Descrizione\" = 'A' WHERE \"Codice\" = 'A1'")));
    QElapsedTimer t;
    t.start();
    // SQLite refuses the second write transaction, PostgreSQL the second write of the row,
    // each after its bounded wait.
    const bool ok = IniziaTransazione(altra)
                    && altra.esegui(
                        QStringLiteral("UPDATE \"Prova Marcati\" SET \"Descrizione\" = 'B' WHERE \"Codice\" = 'A1'"));
    EXPECT_FALSE(ok);
    // The lower limit proves that the second writer waited for the lock to clear and did not give
    // up at the first refusal.
    EXPECT_GE(t.elapsed(), 2000);
    // The engines report the lock in different ways and at different statements; both must arrive
    // as the same error number, from which the message below is chosen.
    EXPECT_EQ(altra.ultimoErrore().numero, ErroreDb::TabellaBloccata);
    MostraErroreArchivi(altra.ultimoErrore());
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].testo,
              QStringLiteral("Impossibile procedere: gli archivi sono bloccati da un'altro utente."));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Corvella"));
    // The level depends on where the attempt failed: SQLite refused to open the transaction,
    // PostgreSQL refused the UPDATE inside one. A failed PostgreSQL transaction accepts no further
    // query until it is rolled back, so this has to come before the read below.
    if (altra.livelloTransazione() > 0)
        AnnullaTransazione(altra);
    ASSERT_TRUE(ConfermaTransazione(db));
    EXPECT_EQ(descrizione(altra), QStringLiteral("A"));
}

TEST_P(RecordCondivisiTest, PostazioniConnesse)
{
    if (GetParam() == MotoreDb::Postgres) {
        // Connections of one computer count once.
        DatabaseAzienda altra;
        ASSERT_TRUE(altra.apri(parametri()));
        EXPECT_EQ(UtentiConnessi(db), 1);
        return;
    }
    // On SQLite the count comes from rows in a table, so it is 0 until a program registers, even
    // though this connection is open.
    EXPECT_EQ(UtentiConnessi(db), 0);
    PostazioneConnessa prima(db);
    PostazioneConnessa seconda(db);
    ASSERT_TRUE(prima.registra());
    ASSERT_TRUE(seconda.registra());
    // Two registrations from one computer count as one, because computers are counted and not
    // rows.
    EXPECT_EQ(UtentiConnessi(db), 1);
    // A row written by hand plays a second computer; its signal must be recent to be counted.
    const QDateTime ora = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Postazioni Connesse\" (\"Id Sessione\", \"Nome Computer\", "
                                         "\"Ultimo Segnale\") VALUES ('x', 'ALTRO', ?)"),
                          {ora}));
    EXPECT_EQ(UtentiConnessi(db), 2);
    // A program that crashed stops counting once its signal is old.
    ASSERT_TRUE(db.esegui(QStringLiteral(
                              "UPDATE \"Postazioni Connesse\" SET \"Ultimo Segnale\" = ? WHERE \"Id Sessione\" = 'x'"),
                          {ora.addSecs(-PostazioneConnessa::ScadenzaSecondi - 5)}));
    // The signal was set 5 seconds past the limit, so the other computer drops out although it
    // never released its row.
    EXPECT_EQ(UtentiConnessi(db), 1);
    prima.rilascia();
    seconda.rilascia();
    EXPECT_EQ(UtentiConnessi(db), 0);
    // The free functions keep the presence without an object in the caller's hands, so the release
    // has to be called explicitly.
    ASSERT_TRUE(RegistraPostazione(db));
    EXPECT_EQ(UtentiConnessi(db), 1);
    RilasciaPostazione();
    EXPECT_EQ(UtentiConnessi(db), 0);
}

// The presence row's writes may skip waiting for the disk, but every other write of the
// connection keeps it, whether the row is written alone or inside a transaction.
TEST_P(RecordCondivisiTest, PresenzaNonTogliePersistenzaAlleAltreScritture)
{
    // Reads SQLite's setting for how far a write waits for the disk. On PostgreSQL it returns -1
    // each time, so the comparisons below hold trivially there. A failed query gives -2, which
    // cannot pass for the value 2 expected at the end.
    const auto attesa = [this]() -> int {
        if (GetParam() != MotoreDb::Sqlite)
            return -1;
        QSqlQuery q(db.connessione());
        return q.exec(QStringLiteral("PRAGMA synchronous")) && q.next() ? q.value(0).toInt() : -2;
    };
    const int prima = attesa();
    const auto righe = [this] {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Postazioni Connesse\""), {}));
        return q.next() ? q.valore(0).toLongLong() : -1;
    };
    {
        PostazioneConnessa presenza(db);
        ASSERT_TRUE(presenza.registra());
        // The setting is read again after registering, refreshing and releasing, since a step that
        // lowered it and did not put it back would weaken each later write on this connection.
        EXPECT_EQ(attesa(), prima);
        ASSERT_TRUE(presenza.aggiorna());
        EXPECT_EQ(attesa(), prima);
        EXPECT_EQ(righe(), 1);
        presenza.rilascia();
        EXPECT_EQ(attesa(), prima);
        EXPECT_EQ(righe(), 0);
    }
    // SQLite does not let this setting change while a transaction is open, so a presence
    // registered inside one cannot rely on lowering it and putting it back.
    ASSERT_TRUE(db.iniziaTransazione());
    {
        PostazioneConnessa presenza(db);
        ASSERT_TRUE(presenza.registra());
        EXPECT_EQ(righe(), 1);
        // The presence row belongs to the surrounding transaction and is stored by this commit;
        // the setting must then still be the one read at the start.
        ASSERT_TRUE(db.confermaTransazione());
        EXPECT_EQ(attesa(), prima);
        presenza.rilascia();
    }
    EXPECT_EQ(righe(), 0);
    EXPECT_EQ(attesa(), prima);
    if (GetParam() == MotoreDb::Sqlite) {
        EXPECT_EQ(prima, 2); // FULL, as the connection was opened
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(RecordCondivisiTest);

// The other program of the two-process test: runs only when the parent starts it.
TEST(ProgrammaAusiliario, MarcaIlRecord)
{
    // The variable carries the path of the SQLite file. In an ordinary run it is not set, and the
    // test skips itself instead of failing.
    const QString percorso = qEnvironmentVariable("CORVELLA_PROVA_AUSILIARIO");
    if (percorso.isEmpty())
        GTEST_SKIP() << "started only by the two-process test";
    // The same workstation id as the parent's, so that only the token can tell the two programs
    // apart.
    Postazione postazione(QStringLiteral("PC01"));
    DatabaseAzienda db;
    ParametriConnessione p;
    p.percorso = percorso;
    ASSERT_TRUE(db.apri(p));
    PostazioneConnessa presenza(db);
    ASSERT_TRUE(presenza.registra());
    const qint32 token = NuovoTokenFinestra(db);
    ASSERT_TRUE(
        MarcaRecord(db, {QStringLiteral("Prova Marcati"), {QStringLiteral("Codice")}, {QStringLiteral("A1")}}, token));
    // This line is the only answer the parent gets, which reads it with a regular expression; the
    // format must change in both places. The count is taken while both programs are registered.
    printf("TOKEN=%d CONNESSI=%d\n", token, UtentiConnessi(db));
    fflush(stdout);
}

// A suite of its own on the same fixture, so the table and the row A1 are prepared just as for the
// tests above.
class DueProgrammiTest : public RecordCondivisiTest
{};

TEST_P(DueProgrammiTest, SulloStessoFileSqlite)
{
    if (GetParam() != MotoreDb::Sqlite)
        GTEST_SKIP() << "two programs on one file: SQLite only";
    // The parent registers and stamps first. The child then counts both programs, and its later
    // stamp replaces this one.
    PostazioneConnessa presenza(db);
    ASSERT_TRUE(presenza.registra());
    const qint32 mio = NuovoTokenFinestra(db);
    ASSERT_TRUE(MarcaRecord(db, record, mio));

    QProcess altro;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CORVELLA_PROVA_AUSILIARIO"), parametri().percorso);
    // With the sharding variables inherited, the child could assign its only test to another
    // shard, run nothing and still exit with 0, and the TOKEN line would be missing.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    altro.setProcessEnvironment(env);
    // The child is this same executable, limited by the filter to the helper test.
    altro.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ProgrammaAusiliario.*")});
    ASSERT_TRUE(altro.waitForFinished(60000));
    const QString uscita = QString::fromLocal8Bit(altro.readAllStandardOutput());
    // Googletest exits with 0 only if no test failed, so a failed ASSERT in the child shows up
    // here together with its output.
    ASSERT_EQ(altro.exitCode(), 0) << uscita.toStdString();
    const auto m = QRegularExpression(QStringLiteral("TOKEN=(-?\\d+) CONNESSI=(\\d+)")).match(uscita);
    ASSERT_TRUE(m.hasMatch()) << uscita.toStdString();
    EXPECT_NE(m.captured(1).toInt(), mio);
    EXPECT_EQ(m.captured(2).toInt(), 1); // two programs, one computer

    // The child has ended, but its stamp stays on the record, so the parent's save must ask. The
    // answer No leaves the row as it was.
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_FALSE(salva(db, mio, QStringLiteral("sovrascritto")));
    EXPECT_EQ(avvisi.testi(), QStringList{DomandaVariato});
    EXPECT_EQ(descrizione(db), QStringLiteral("prima"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(DueProgrammiTest);

TEST(BarraStato, TestiEPuntatore)
{
    AvvisiScriptati avvisi;
    // An empty text gives "Pronto" without the request to wait, even with -1. With a text, -1 adds
    // ", attendere..." while 0 and 1 show it as it is.
    MessaggioBarraStato(QString(), -1);
    EXPECT_EQ(avvisi.ultimaBarraStato, QStringLiteral("Pronto"));
    MessaggioBarraStato(QStringLiteral("Elaborazione"), -1);
    EXPECT_EQ(avvisi.ultimaBarraStato, QStringLiteral("Elaborazione, attendere..."));
    MessaggioBarraStato(QStringLiteral("Elaborazione"), 1);
    EXPECT_EQ(avvisi.ultimaBarraStato, QStringLiteral("Elaborazione"));
    MessaggioBarraStato(QStringLiteral("Elaborazione"), 0);
    EXPECT_EQ(avvisi.ultimaBarraStato, QStringLiteral("Elaborazione"));
    CursoreAttesa();
    EXPECT_TRUE(avvisi.attesa);
    CursoreNormale();
    EXPECT_FALSE(avvisi.attesa);
    EXPECT_EQ(LeggiValoreLocale(ElementoLocale::FormatoDataBreve), QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(LeggiValoreLocale(ElementoLocale::FormatoOra), QStringLiteral("H.mm.ss"));
}

TEST(PosizioneFinestre, PrimaSecondaESpostata)
{
    // The argument lists the positions of the windows already open. With none, the first goes to
    // (50, 50); otherwise the next goes 300 further right and down.
    EXPECT_EQ(PosizioneNuovaFiglia({}), QPoint(50, 50));
    EXPECT_EQ(PosizioneNuovaFiglia({QPoint(50, 50)}), QPoint(350, 350));
    EXPECT_EQ(PosizioneNuovaFiglia({QPoint(1000, 80)}), QPoint(1300, 380));
    // A window at the origin does not count as placed: the result is (50, 50) and not (300, 300).
    EXPECT_EQ(PosizioneNuovaFiglia({QPoint(0, 0)}), QPoint(50, 50));
    // The two axes are taken separately: the largest x is 1000 from the first window and the
    // largest y is 350 from the second, which gives (1300, 650).
    EXPECT_EQ(PosizioneNuovaFiglia({QPoint(1000, 80), QPoint(350, 350)}), QPoint(1300, 650));
    // Narrow main window: the width fills it; wide: a fixed width.
    EXPECT_EQ(DimensioneFiglia(QPoint(50, 50), QSize(9000, 6000)), QSize(9000 - 50 - 350, 6000 - 50 - 1650));
    // The width left would be 12000 - 350 - 350 = 11300, which gives way to the fixed 9670. The
    // height still follows the main window: 8000 - 350 - 1650 = 6000.
    EXPECT_EQ(DimensioneFiglia(QPoint(350, 350), QSize(12000, 8000)), QSize(9670, 8000 - 350 - 1650));
    // The columns need 4000 and get 500 more, so a width of 9670 shrinks to 4500, while one of
    // 3000 is already smaller and stays.
    EXPECT_EQ(LarghezzaAdattata(9670, {4000}), 4500);
    EXPECT_EQ(LarghezzaAdattata(3000, {4000}), 3000);
    // Here 3000 for the content, 400 from the last argument and a further 700 make 4100. As with
    // the width, a window that is already lower is not enlarged.
    EXPECT_EQ(AltezzaAdattata(6000, {3000}, 400), 4100);
    EXPECT_EQ(AltezzaAdattata(3500, {3000}, 400), 3500);
}

} // namespace

namespace {

// A row for any declared table: every required or key column filled with a value of its type
// that no sample row holds, the stamp of window 4242 of this workstation.
QList<std::pair<QString, QVariant>> rigaMarcata(const Tabella &t)
{
    // Key columns are collected first because they need a value even when they are not declared as
    // required: a null or repeated key could stop the insert.
    QStringList chiavi;
    for (const auto &i : t.indici)
        if (i.primario || i.univoco)
            chiavi += i.colonne;
    QList<std::pair<QString, QVariant>> valori;
    for (const Colonna &c : t.colonne) {
        if (c.nome.compare(QLatin1String("hWnd"), Qt::CaseInsensitive) == 0) {
            valori.append({c.nome, 4242});
            continue;
        }
        if (c.nome.compare(QLatin1String("ClientName"), Qt::CaseInsensitive) == 0) {
            valori.append({c.nome, QStringLiteral("PC01")});
            continue;
        }
        // Counters are left to the engine. Optional columns outside the keys are skipped, except
        // yes/no columns, which are filled in any case.
        if (c.tipo == TipoColonna::Contatore
            || (!c.obbligatoria && c.tipo != TipoColonna::SiNo && !chiavi.contains(c.nome, Qt::CaseInsensitive)))
            continue;
        QVariant v;
        switch (c.tipo) {
        case TipoColonna::Testo:
        case TipoColonna::Memo:
            // Cut to the size of the column, so a TEXT(3) gets "Z9Z"; a size of 0 sets no limit
            // and the full eight characters are used.
            v = QStringLiteral("Z9Z9Z9Z9").left(c.dimensione > 0 ? c.dimensione : 8);
            break;
        case TipoColonna::Byte:
            // Has to fit in one byte, which the 9876 used for the other numeric types would not.
            v = 251;
            break;
        case TipoColonna::DataOra:
            v = QDateTime(QDate(2031, 7, 9), QTime(0, 0));
            break;
        case TipoColonna::SiNo:
            v = 0;
            break;
        case TipoColonna::Binario:
            v = QByteArray("z");
            break;
        default:
            v = 9876;
        }
        valori.append({c.nome, v});
    }
    return valori;
}

// Every stamped table of the program has the stamp trigger on both engines: any UPDATE that
// leaves a row's stamp as it was (a batch flag, a mark, even one that writes the same stamp
// again) changes it, unless the transaction declared that stamp its own (the window holding
// the row); a document row changed or deleted that way changes its header's stamp too.
TEST_P(RecordCondivisiTest, OgniTabellaMarcataCambiaLaMarcaAOgniScritturaAltrui)
{
    // Looks only at stamps 4242 and 0, the higher first, and gives text such as "4242|PC01", or
    // "0|" once the trigger has cleared the stamp. If neither is found it gives "nessuna".
    const auto marca = [&](const QString &tabella) {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"hWnd\", \"ClientName\" FROM %1 WHERE \"hWnd\" IN (4242, 0) "
                                            "ORDER BY \"hWnd\" DESC")
                                 .arg(DialettoSql::id(tabella)),
                             {}));
        return q.next()
                   ? QString::number(q.intero(QStringLiteral("hWnd"))) + u'|' + q.testo(QStringLiteral("ClientName"))
                   : QStringLiteral("nessuna");
    };
    int marcate = 0;
    for (const Tabella &t : Schema::programma().tabelle()) {
        if (!DialettoSql::marcata(t))
            continue;
        ++marcate;
        SCOPED_TRACE(t.nome.toStdString());
        // The program's tables already exist in the test database; this checks that the trigger is
        // really there before its effect is tried.
        EXPECT_TRUE(db.dialetto().haMarca(db.connessione(), t));
        const QString tab = DialettoSql::id(t.nome);
        TransazioneAzienda tr(db); // rolled back: the table stays as it was
        ASSERT_TRUE(tr.valida());
        // Removes the rows that the helper above could mistake for the one inserted next.
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM %1 WHERE \"hWnd\" IN (4242, 0)").arg(tab)));
        ASSERT_TRUE(inserisciRiga(db, t.nome, rigaMarcata(t))) << db.ultimoErrore().descrizione.toStdString();
        ASSERT_EQ(marca(t.nome), QStringLiteral("4242|PC01"));
        // Not declared: the same stamp written again, or none named, counts as another's write.
        ASSERT_TRUE(db.esegui(
            QStringLiteral("UPDATE %1 SET \"hWnd\" = 4242, \"ClientName\" = 'PC01' WHERE \"hWnd\" = 4242").arg(tab)));
        EXPECT_EQ(marca(t.nome), QStringLiteral("0|"));
        // Going from 0 to 4242 changes the stamp, so the trigger leaves it alone. This is how a
        // window takes a row, and it also restores the starting point for the next step.
        ASSERT_TRUE(db.esegui(
            QStringLiteral("UPDATE %1 SET \"hWnd\" = 4242, \"ClientName\" = 'PC01' WHERE \"hWnd\" = 0").arg(tab)));
        EXPECT_EQ(marca(t.nome), QStringLiteral("4242|PC01")) << "a changed stamp is written as it is";
        // The window that holds the row writes it keeping its stamp. On a server the
        // declaration is a statement of its own, counted as every other.
        const quint64 istruzioni = IstruzioniEseguite();
        ASSERT_TRUE(db.dichiaraMarcaPropria(4242, QStringLiteral("PC01")));
        EXPECT_EQ(IstruzioniEseguite() - istruzioni, GetParam() == MotoreDb::Postgres ? 1u : 0u);
        // Writing the column onto itself is an update that leaves the stamp unchanged. It survives
        // only because the stamp was declared.
        ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE %1 SET \"hWnd\" = \"hWnd\" WHERE \"hWnd\" = 4242").arg(tab)));
        EXPECT_EQ(marca(t.nome), QStringLiteral("4242|PC01"));
        // The new declaration takes the place of the previous one in the same transaction. The row
        // still holds 4242, which no longer matches, so its stamp is cleared.
        ASSERT_TRUE(db.dichiaraMarcaPropria(77, QStringLiteral("PC01")));
        ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE %1 SET \"hWnd\" = \"hWnd\" WHERE \"hWnd\" = 4242").arg(tab)));
        EXPECT_EQ(marca(t.nome), QStringLiteral("0|")) << "another window's declaration does not cover it";
    }
    // Guards against a loop that passes because it recognised no table as stamped.
    EXPECT_GT(marcate, 40);
    EXPECT_EQ(db.livelloTransazione(), 0);
    // Every transaction of the loop is closed by now, so the declaration must be refused: it may
    // not outlast the write it was made for.
    EXPECT_FALSE(db.dichiaraMarcaPropria(4242, QStringLiteral("PC01"))) << "only inside a transaction";
    if (GetParam() != MotoreDb::Postgres)
        return;
    // A database of an older version calls the function for every row an update changes: its
    // trigger is found lacking and given its condition.
    const Tabella *contabile = Schema::programma().tabella(QStringLiteral("Contabile Articoli"));
    ASSERT_TRUE(contabile);
    // So is one that compares the workstations (folding both texts) before it sees that the row
    // is stamped by no window.
    for (const char *condizione :
         {"",
          "WHEN (NEW.\"hWnd\" IS NOT DISTINCT FROM OLD.\"hWnd\" AND NEW.\"ClientName\" IS NOT DISTINCT FROM "
          "OLD.\"ClientName\" AND NOT (COALESCE(NEW.\"hWnd\", 0) = 0 AND COALESCE(NEW.\"ClientName\"::text, '') = "
          "'') AND COALESCE(current_setting('corvella.marca_propria', true), '') <> COALESCE(NEW.\"hWnd\", "
          "0)::text || '|' || COALESCE(NEW.\"ClientName\"::text, '')) "}) {
        // The condition goes in just before EXECUTE, so a non-empty one must end with a blank. The
        // trigger keeps the current name and differs only in its definition.
        ASSERT_TRUE(
            db.esegui(QStringLiteral("DROP TRIGGER %1 ON %2; CREATE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW "
                                     "%3EXECUTE FUNCTION corvella_marca_variata()")
                          .arg(DialettoSql::id(DialettoSql::nomeTriggerMarca(contabile->nome)),
                               DialettoSql::id(contabile->nome),
                               QString::fromUtf8(condizione))));
        // A trigger of the right name is not enough: the check has to notice that its condition is
        // not the current one.
        EXPECT_FALSE(db.dialetto().haMarca(db.connessione(), *contabile)) << condizione;
        // The statements must work over an existing trigger of the same name, as they do when an
        // older database is brought up to date.
        ASSERT_TRUE(db.eseguiTutti(db.dialetto().ddlMarca(*contabile)));
        EXPECT_TRUE(db.dialetto().haMarca(db.connessione(), *contabile));
    }
}

TEST_P(RecordCondivisiTest, RigaDiDocumentoCambiataDaAltriCambiaLaMarcaDellaTestata)
{
    // Both tables are emptied because the helper below reads the first header it finds, without a
    // condition.
    for (const char *t : {"Documenti di trasporto", "Movimenti Magazzino"})
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t))));
    const auto testata = [&] {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"hWnd\", \"ClientName\" FROM \"Documenti di trasporto\""), {}));
        return q.next()
                   ? QString::number(q.intero(QStringLiteral("hWnd"))) + u'|' + q.testo(QStringLiteral("ClientName"))
                   : QStringLiteral("nessuna");
    };
    // To be called only while the header's stamp is cleared. On a header that already holds 4242
    // and PC01 this would write the same stamp again, which the trigger takes for another's write
    // and clears.
    const auto restampa = [&] {
        ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Documenti di trasporto\" SET \"hWnd\" = 4242, \"ClientName\" = "
                                             "'PC01'")));
    };
    // The rows below belong to this header through number 12, series B and document type D.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Documenti di trasporto"),
                              {{QStringLiteral("Numero"), 12.0},
                               {QStringLiteral("Serie"), QStringLiteral("B")},
                               {QStringLiteral("hWnd"), 4242},
                               {QStringLiteral("ClientName"), QStringLiteral("PC01")}}));
    // Two rows, 0 and 1, so that one can be changed and deleted while the other remains for the
    // last deletion.
    for (int riga = 0; riga < 2; ++riga)
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Movimenti Magazzino"),
                                  {{QStringLiteral("Numero Movimento"), 5},
                                   {QStringLiteral("Numero Riga"), riga},
                                   {QStringLiteral("Numero"), 12},
                                   {QStringLiteral("Serie"), QStringLiteral("B")},
                                   {QStringLiteral("Tipo documento"), QStringLiteral("D")}}));
    // A row of another document type or number leaves the header alone.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Movimenti Magazzino"),
                              {{QStringLiteral("Numero Movimento"), 6},
                               {QStringLiteral("Numero Riga"), 0},
                               {QStringLiteral("Numero"), 12},
                               {QStringLiteral("Serie"), QStringLiteral("B")},
                               {QStringLiteral("Tipo documento"), QStringLiteral("F")}}));
    // Movement 6 has the same number and series as the header but type F, so the type alone must
    // keep the header's stamp in place.
    ASSERT_TRUE(db.esegui(QStringLiteral(
        "UPDATE \"Movimenti Magazzino\" SET \"Stato rigo ordine\" = 'E' WHERE \"Numero Movimento\" = 6")));
    EXPECT_EQ(testata(), QStringLiteral("4242|PC01"));

    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Stato rigo ordine\" = 'E' WHERE "
                                         "\"Numero Movimento\" = 5 AND \"Numero Riga\" = 1")));
    EXPECT_EQ(testata(), QStringLiteral("0|")) << "a batch mark on a row";
    restampa();
    {
        // The declaration holds only inside a transaction, so both the deletion and the commit
        // have to stay within this block; leaving it without the commit would undo the deletion.
        TransazioneAzienda tr(db);
        ASSERT_TRUE(db.dichiaraMarcaPropria(4242, QStringLiteral("PC01")));
        // Only movement 5 has a row 1, so this removes one row of the header under test.
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\" WHERE \"Numero Riga\" = 1")));
        ASSERT_TRUE(tr.commit());
    }
    EXPECT_EQ(testata(), QStringLiteral("4242|PC01")) << "the window's own save rewriting its rows";
    // The same kind of deletion with no declaration: the one made before ended with its
    // transaction, so the header's stamp is cleared.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = 5")));
    EXPECT_EQ(testata(), QStringLiteral("0|")) << "a row deleted by another";
    if (GetParam() != MotoreDb::Postgres)
        return;
    // A database of an older version, its header trigger once per row, is found lacking and
    // given the triggers once per statement, which mark the header again.
    const Tabella *righe = Schema::programma().tabella(QStringLiteral("Movimenti Magazzino"));
    ASSERT_TRUE(righe);
    // The older form handles updates and deletions in one trigger, while the current one has a
    // second trigger for deletions, so both are dropped first. The old trigger takes over one of
    // the current names, and the check must therefore look beyond the name.
    ASSERT_TRUE(
        db.esegui(QStringLiteral("DROP TRIGGER \"Movimenti Magazzino__marca_testata_canc\" ON \"Movimenti "
                                 "Magazzino\"; DROP TRIGGER \"Movimenti Magazzino__marca_testata\" ON "
                                 "\"Movimenti Magazzino\"; CREATE TRIGGER \"Movimenti Magazzino__marca_testata\" "
                                 "AFTER UPDATE OR DELETE ON \"Movimenti Magazzino\" FOR EACH ROW EXECUTE "
                                 "FUNCTION corvella_marca_testata()")));
    EXPECT_FALSE(db.dialetto().haMarca(db.connessione(), *righe));
    ASSERT_TRUE(db.eseguiTutti(db.dialetto().ddlMarca(*righe)));
    EXPECT_TRUE(db.dialetto().haMarca(db.connessione(), *righe));
    // The deletion above left the header cleared, so stamping it again takes effect.
    restampa();
    // The rebuilt triggers must be as selective as before: a statement that touches only the row
    // of type F leaves the header alone.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Stato rigo ordine\" = 'E' WHERE "
                                         "\"Numero Movimento\" = 6")));
    EXPECT_EQ(testata(), QStringLiteral("4242|PC01"));
    // The rows of movement 5 were deleted above; without one of them no row would belong to the
    // header.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Movimenti Magazzino"),
                              {{QStringLiteral("Numero Movimento"), 5},
                               {QStringLiteral("Numero Riga"), 0},
                               {QStringLiteral("Numero"), 12},
                               {QStringLiteral("Serie"), QStringLiteral("B")},
                               {QStringLiteral("Tipo documento"), QStringLiteral("D")}}));
    // A single statement now changes a row of type F and one of type D. A trigger that runs once
    // per statement has to consider all the changed rows, and the one of type D is enough to clear
    // the header's stamp.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Stato rigo ordine\" = 'E'")));
    EXPECT_EQ(testata(), QStringLiteral("0|"));
}

} // namespace
