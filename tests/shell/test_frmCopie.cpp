/*
 * Checks the window that copies and restores a company's database, either with its internal copy
 * under COPIE_IN or with an outside program whose command is stored in the company table. Each
 * test puts one known language in the database, queues the answers, runs an option and looks at
 * the messages, at the window and at the data. Success closes the window, failure leaves it open.
 * Where an outside restore fails, the earlier data must be put back or, if that cannot be done,
 * kept in a copy the user is told about. The outside programs are small shell commands that
 * succeed, fail or damage the file on purpose.
 */
#include "core/db/Query.h"
#include "shell/frmCopie.h"
#include "support/DbTest.h"
#include "support/FileProva.h"
#include "support/Finestre.h"

#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {

class frmCopieTest : public DbTest
{
protected:
    // Puts in the one language whose row tells the tests whether the data are those of before. An
    // assertion or a skip in the base leaves only the base's function, so its outcome is checked
    // before db is used.
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(
            db.esegui(QStringLiteral("INSERT INTO \"Lingue\" (\"Codice\", \"Descrizione\") VALUES ('I', 'Italiano')")));
    }

    // Chooses an option by its accelerator and runs it with Enter, as a user does.
    void elabora(frmCopie &f, const char *opzione)
    {
        // A failed assertion here ends this helper only, not the test that called it. The answers
        // must already be queued, because Return raises the questions before it comes back.
        auto *o = campo<QRadioButton>(&f, opzione);
        QTest::mouseClick(o, Qt::LeftButton);
        ASSERT_TRUE(o->isChecked());
        QTest::keyClick(&f, Qt::Key_Return);
    }

    // Lists the languages as "code=description". Called after an operation, it also shows that db
    // is open again and can be queried.
    QStringList lingue()
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice\", \"Descrizione\" FROM \"Lingue\" ORDER BY \"Codice\""), {}))
            << db.ultimoErrore().descrizione.toStdString();
        QStringList l;
        while (q.next())
            l << q.testo(QStringLiteral("Codice")) + QLatin1Char('=') + q.testo(QStringLiteral("Descrizione"));
        return l;
    }

    // Replaces the company row with one that holds just the command. The command is bound as a
    // parameter, so its quotes need no escaping. It is called before the window opens, which shows
    // and runs what is stored.
    void comandoBackup(const QString &comando)
    {
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
        ASSERT_TRUE(
            db.esegui(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Comando backup\") VALUES (?)"), {comando}));
    }

    // Path of the internal copy of company "001", the code the tests give the window.
    QString copiaInterna() const { return cartella() + QStringLiteral("/COPIE_IN/001COPIA.MDB"); }
};

TEST_P(frmCopieTest, UnaCopiaInternaRipristinataRiportaIDatiDiAllora)
{
    {
        // The inner block destroys the first window before the data change, so the second one must
        // find the copy by itself.
        auto f = apri<frmCopie>(db, parametri(), QStringLiteral("001"));
        EXPECT_EQ(campo<QLabel>(f.get(), "lblDataCopiaInterna")->text(), QStringLiteral("Copia assente"));
        avvisi.rispondi(Avvisi::Risposta::Si);
        elabora(*f, "optCopiaInterna");
        EXPECT_TRUE(avvisi.contiene(QStringLiteral("Operazione terminata con successo.")))
            << avvisi.testi().join('\n').toStdString();
        EXPECT_FALSE(f->isVisible());
    }
    ASSERT_TRUE(QFileInfo::exists(copiaInterna()));
    ASSERT_TRUE(db.aperto());
    // One row is changed and another added, so the restore has to undo both to bring back
    // "I=Italiano" alone.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Lingue\" SET \"Descrizione\" = 'Cambiata'")));
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Lingue\" (\"Codice\", \"Descrizione\") VALUES ('E', 'Inglese')")));

    avvisi.azzera();
    auto f = apri<frmCopie>(db, parametri(), QStringLiteral("001"));
    EXPECT_NE(campo<QLabel>(f.get(), "lblDataCopiaInterna")->text(), QStringLiteral("Copia assente"));
    // No to the second question changes nothing.
    avvisi.rispondi(Avvisi::Risposta::Si);
    // A restore asks twice, a copy once. Yes followed by No must stop it, which the two languages
    // still present confirm.
    avvisi.rispondi(Avvisi::Risposta::No);
    elabora(*f, "optRipristinoInterno");
    EXPECT_EQ(lingue().size(), 2);
    avvisi.rispondi(Avvisi::Risposta::Si);
    avvisi.rispondi(Avvisi::Risposta::Si);
    // The window is still open with the restore option chosen, so Return alone starts it again.
    QTest::keyClick(f.get(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Operazione terminata con successo.")))
        << avvisi.testi().join('\n').toStdString();
    ASSERT_TRUE(db.aperto());
    EXPECT_EQ(lingue(), QStringList{QStringLiteral("I=Italiano")});
}

TEST_P(frmCopieTest, RipristinoSenzaCopiaLoDiceENonToccaNulla)
{
    auto f = apri<frmCopie>(db, parametri(), QStringLiteral("001"));
    // Both questions get a Yes, so it is the absence of the file that stops the restore and not a
    // refusal.
    avvisi.rispondi(Avvisi::Risposta::Si);
    avvisi.rispondi(Avvisi::Risposta::Si);
    elabora(*f, "optRipristinoInterno");
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("File ") + copiaInterna()
                                + QStringLiteral(" non trovato.\r\rImpossibile continuare.")))
        << avvisi.testi().join('\n').toStdString();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(lingue(), QStringList{QStringLiteral("I=Italiano")});
}

TEST_P(frmCopieTest, IlProgrammaDiBackupSiAttendeFinoAllaFine)
{
    const QString segno = cartella() + QStringLiteral("/copia esterna fatta");
    // The command waits a second before it creates the file. If the window did not wait for its
    // end, the file would not be there yet when the test looks. The inner quotes keep the spaces
    // of the path together.
    comandoBackup(QStringLiteral("sh -c \"sleep 1; touch '%1'\"").arg(segno));
    auto f = apri<frmCopie>(db, parametri(), QStringLiteral("001"));
    auto *etichetta = campo<QLabel>(f.get(), "lblMwbackup");
    QTest::mouseClick(campo<QRadioButton>(f.get(), "optCopiaEsterna"), Qt::LeftButton);
    // The label with the command is looked at after the outside copy is chosen and before it runs,
    // so the user can read what is about to start.
    EXPECT_TRUE(etichetta->isVisible());
    EXPECT_TRUE(etichetta->text().startsWith(QStringLiteral("sh -c")));
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(f.get(), Qt::Key_Return);
    EXPECT_TRUE(QFileInfo::exists(segno));
    EXPECT_FALSE(f->isVisible());
    ASSERT_TRUE(db.aperto());
    EXPECT_EQ(lingue(), QStringList{QStringLiteral("I=Italiano")});
}

TEST_P(frmCopieTest, UnRipristinoEsternoCheRovinaIlDatabaseLasciaQuelloDiPrima)
{
    if (GetParam() == MotoreDb::Postgres)
        GTEST_SKIP() << "an outside program restores a server database through the server, not over a file";
    // truncate ends with success although it ruins the database file, so the damage must be
    // noticed from the database itself and not from the exit status.
    comandoBackup(QStringLiteral("truncate -s 100 \"%1\"").arg(parametri().percorso));
    auto f = apri<frmCopie>(db, parametri(), QStringLiteral("001"));
    avvisi.rispondi(Avvisi::Risposta::Si);
    elabora(*f, "optRipristinoEsterno");
    EXPECT_TRUE(avvisi.voci.last().testo.startsWith(QStringLiteral("Ho avuto problemi durante il backup/ripristino.")))
        << avvisi.testi().join('\n').toStdString();
    ASSERT_TRUE(db.aperto());
    EXPECT_EQ(lingue(), QStringList{QStringLiteral("I=Italiano")});
}

TEST_P(frmCopieTest, UnProgrammaDiBackupCheFallisceLoDiceConLoStato)
{
    // One failing command: the option that runs it, the command and the closing sentence the user
    // must read about its end.
    struct Caso
    {
        const char *opzione;
        QString comando;
        QString stato;
    };
    // An exit code of 3 and a death by signal must be told apart: $$ is the shell's own process
    // number, so the second command kills itself. On SQLite the third also overwrites the database
    // before failing, so the old data must really be put back.
    const QList<Caso> casi = {
        {"optCopiaEsterna",
         QStringLiteral("sh -c \"exit 3\""),
         QStringLiteral("sh: il programma è terminato con il codice 3.")},
        {"optCopiaEsterna",
         QStringLiteral("sh -c \"kill -9 $$\""),
         QStringLiteral("sh: il programma si è interrotto in modo anomalo.")},
        // A restore that fails puts back what there was, whatever it did to the database.
        {"optRipristinoEsterno",
         GetParam() == MotoreDb::Sqlite
             ? QStringLiteral("sh -c \"echo rovinato > '%1'; exit 3\"").arg(parametri().percorso)
             : QStringLiteral("sh -c \"exit 3\""),
         QStringLiteral("sh: il programma è terminato con il codice 3.")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.comando.toStdString());
        comandoBackup(c.comando);
        // Empties the list for each case, so that the last message read below belongs to this
        // command.
        avvisi.azzera();
        auto f = apri<frmCopie>(db, parametri(), QStringLiteral("001"));
        avvisi.rispondi(Avvisi::Risposta::Si);
        elabora(*f, c.opzione);
        ASSERT_FALSE(avvisi.voci.isEmpty());
        EXPECT_EQ(avvisi.voci.last().testo,
                  QStringLiteral("Ho avuto problemi durante il backup/ripristino.\n") + c.stato);
        EXPECT_TRUE(f->isVisible());
        ASSERT_TRUE(db.aperto());
        EXPECT_EQ(lingue(), QStringList{QStringLiteral("I=Italiano")});
        // Once the database is sound in its place, the copy taken before the restore must not be
        // left behind.
        EXPECT_FALSE(QFileInfo::exists(cartella() + QStringLiteral("/COPIE_IN/001PRIMA.MDB")));
    }
}

TEST_P(frmCopieTest, LaCopiaDiSicurezzaCheNonSiRimetteAlSuoPostoRestaEIlMessaggioDiceDove)
{
    if (GetParam() == MotoreDb::Postgres)
        GTEST_SKIP() << "the outside program cannot put anything in the way of a server database";
    // The program leaves a folder where the database was: nothing can be renamed over it.
    const QString archivio = parametri().percorso;
    // The folder is given a file inside, so it cannot be replaced as an empty one could. The last
    // command succeeds, so the failure lies in the state of the database and in putting the copy
    // back.
    comandoBackup(QStringLiteral("sh -c \"rm -f '%1'; mkdir '%1'; touch '%1/x'\"").arg(archivio));
    auto f = apri<frmCopie>(db, parametri(), QStringLiteral("001"));
    avvisi.rispondi(Avvisi::Risposta::Si);
    elabora(*f, "optRipristinoEsterno");
    const QString prima = cartella() + QStringLiteral("/COPIE_IN/001PRIMA.MDB");
    ASSERT_FALSE(avvisi.voci.isEmpty());
    const QString testo = avvisi.voci.last().testo;
    EXPECT_TRUE(testo.startsWith(QStringLiteral("Ho avuto problemi durante il backup/ripristino.\n")))
        << testo.toStdString();
    // The message must end with the full path, since that copy is now the only place where the
    // data are.
    EXPECT_TRUE(testo.endsWith(
        QStringLiteral("L'archivio di prima non è stato rimesso al suo posto: la sua copia è in ") + prima))
        << testo.toStdString();
    ASSERT_TRUE(QFileInfo(prima).isFile());
    // The copy holds the data of before.
    ParametriConnessione c = parametri();
    // The same connection parameters with only the path changed open the copy as a database of its
    // own.
    c.percorso = prima;
    DatabaseAzienda copia;
    ASSERT_TRUE(copia.apri(c));
    Query q(copia);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Descrizione\" FROM \"Lingue\""), {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.testo(QStringLiteral("Descrizione")), QStringLiteral("Italiano"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(frmCopieTest);

} // namespace
