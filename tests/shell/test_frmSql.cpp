/*
 * Tests the text functions of ConsoleSql on their own, then the frmSql window on top of it with a
 * real database. The fixture inserts two rows in "Lingue", types a command into the window and
 * clicks the run button. Questions come up during that click, so a test must queue its answers in
 * avvisi before it calls esegui. Afterwards the tests look at the recorded messages, the table
 * contents and livelloTransazione, which has to be back to 0 so that no transaction stays open.
 */
#include "core/db/Query.h"
#include "shell/ConsoleSql.h"
#include "shell/frmSql.h"
#include "support/DbTest.h"
#include "support/Finestre.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

namespace {

TEST(ConsoleSql, DiceQuandoUnComandoModificaIDati)
{
    struct Caso
    {
        const char *sql;
        bool modifica;
    };
    for (const Caso &c : {Caso{"SELECT * FROM \"Lingue\"", false},
                          Caso{"  -- elenco\n (select 1)", false},
                          Caso{"/* x */ explain select 1", false},
                          Caso{"UPDATE \"Lingue\" SET \"Descrizione\" = 'x'", true},
                          Caso{"delete from \"Lingue\"", true},
                          Caso{"WITH d AS (DELETE FROM \"Lingue\" RETURNING *) SELECT * FROM d", true},
                          Caso{"DROP TABLE \"Lingue\"", true},
                          Caso{"PRAGMA writable_schema = ON", true}})
        EXPECT_EQ(ConsoleSql::modificaDati(QString::fromUtf8(c.sql)), c.modifica) << c.sql;
}

TEST(ConsoleSql, UnFileSiAccodaRigaDopoRigaSenzaSeparatori)
{
    const QByteArray file = "UPDATE \"Lingue\"\r\nSET \"Note 1\" = 'è'\r\n";
    const QString una = ConsoleSql::aggiungiRighe(QString(), file);
    // Each CRLF is removed and nothing takes its place, so the end of the first line touches the
    // start of the next: "Lingue"SET.
    EXPECT_EQ(una, QStringLiteral("UPDATE \"Lingue\"SET \"Note 1\" = 'è'"));
    EXPECT_EQ(ConsoleSql::aggiungiRighe(una, file), una + una);
    // An ANSI file reads as such.
    EXPECT_EQ(ConsoleSql::aggiungiRighe(QStringLiteral("x "), QByteArray("caff\xe8")), QStringLiteral("x caffè"));
}

// Fixture with two seeded rows and an open frmSql window, which the tests operate as a user would.
class frmSqlTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so without
        // this test the inserts would still run on a database that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // "I" goes in before "E", so a result that starts with "E" shows that the ORDER BY took
        // effect.
        for (const char *c : {"I", "E"})
            ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Lingue\" (\"Codice\", \"Descrizione\") VALUES (?, ?)"),
                                  {QString::fromLatin1(c), QStringLiteral("Lingua ") + QLatin1String(c)}));
        f = apri<frmSql>(db);
    }

    // Replaces the text of the window with sql, key by key, and clicks the run button. The click
    // returns after any scripted questions have been answered, so callers can check the outcome at
    // once.
    void esegui(const QString &sql)
    {
        auto *t = campo<QPlainTextEdit>(f.get(), "txtSql");
        t->setFocus();
        // A test may call this several times; without clearing, the new command would be added to
        // the text of the last one.
        t->selectAll();
        QTest::keyClick(t, Qt::Key_Delete);
        const QStringList righe = sql.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < righe.size(); ++i) {
            // Line breaks are typed as Return between the pieces: a text of two lines gets one
            // Return, and none after the last line.
            if (i > 0)
                QTest::keyClick(t, Qt::Key_Return);
            QTest::keyClicks(t, righe.at(i));
        }
        auto *barra = f->findChild<QToolBar *>();
        QTest::mouseClick(barra->widgetForAction(f->strumento(QStringLiteral("mnuEsegui"))), Qt::LeftButton);
    }

    // Reads the table through its own query instead of the window's grid. The order is by code, so
    // the untouched rows give "Lingua E", then "Lingua I".
    QStringList descrizioni()
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Descrizione\" FROM \"Lingue\" ORDER BY \"Codice\""), {}));
        QStringList l;
        while (q.next())
            l << q.testo(QStringLiteral("Descrizione"));
        return l;
    }

    std::unique_ptr<frmSql> f;
};

TEST_P(frmSqlTest, UnaQueryMostraLeRigheSenzaChiedere)
{
    esegui(QStringLiteral("SELECT \"Codice\", \"Descrizione\" FROM \"Lingue\" ORDER BY \"Codice\""));
    auto *g = campo<QTableWidget>(f.get(), "grdRisultati");
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("E"));
    EXPECT_EQ(g->item(1, 1)->text(), QStringLiteral("Lingua I"));
    // A command that only reads must leave no message or question behind.
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join('\n').toStdString();
    EXPECT_EQ(db.livelloTransazione(), 0);
}

TEST_P(frmSqlTest, UnaModificaSiChiedePrimaESiConfermaDopo)
{
    // The first answer lets the command run, the second keeps its result.
    avvisi.rispondi(Avvisi::Risposta::Si);
    avvisi.rispondi(Avvisi::Risposta::Si);
    esegui(QStringLiteral("UPDATE \"Lingue\" SET \"Descrizione\" = 'Nuova'"));
    ASSERT_EQ(avvisi.voci.size(), 2) << avvisi.testi().join('\n').toStdString();
    EXPECT_TRUE(avvisi.voci.at(0).testo.startsWith(QStringLiteral("Il comando può modificare i dati dell'archivio.")));
    // The update has no WHERE, so both seeded rows count: n.2.
    EXPECT_TRUE(avvisi.voci.at(1).testo.startsWith(
        QStringLiteral("Istruzioni SQL eseguite,i comandi hanno modificato n.2 record.")));
    EXPECT_EQ(avvisi.voci.at(1).titolo, QStringLiteral("Esecuzione comandi SQL"));
    EXPECT_EQ(descrizioni(), QStringList({QStringLiteral("Nuova"), QStringLiteral("Nuova")}));
    EXPECT_EQ(db.livelloTransazione(), 0);
}

TEST_P(frmSqlTest, UnaModificaNonConfermataSiAnnulla)
{
    // Here the command does run, and the second answer then undoes it, so both rows must still be
    // there.
    avvisi.rispondi(Avvisi::Risposta::Si);
    avvisi.rispondi(Avvisi::Risposta::No);
    esegui(QStringLiteral("DELETE FROM \"Lingue\" WHERE \"Codice\" = 'E'"));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Modifiche annullate.")));
    EXPECT_EQ(descrizioni(), QStringList({QStringLiteral("Lingua E"), QStringLiteral("Lingua I")}));

    // Refused before it runs: nothing asked afterwards.
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::No);
    esegui(QStringLiteral("DELETE FROM \"Lingue\""));
    // The single entry is the question asked before running; a second one would mean that the
    // command had been executed.
    EXPECT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(descrizioni().size(), 2);
}

// Refused before anything runs or is asked: on PostgreSQL the engine would run every statement
// of the text, and a COMMIT would keep a change that the "No" afterwards claims to undo.
TEST_P(frmSqlTest, PiuComandiOControlloDelleTransazioniSiRifiutano)
{
    struct Caso
    {
        const char *sql;
        const char *messaggio;
    };
    // In the third case the first semicolon belongs to a line comment and separates nothing; the
    // one after the newline does, and a second DELETE follows it. In "end transaction;" the
    // closing semicolon starts no second command, so the refusal names END, in capitals and with
    // the comment before it skipped.
    for (const Caso &c : {
             Caso{"SELECT 1; COMMIT; DELETE FROM \"Lingue\"", "più di un comando SQL"},
             Caso{"UPDATE \"Lingue\" SET \"Descrizione\" = 'x'; COMMIT", "più di un comando SQL"},
             Caso{"DELETE FROM \"Lingue\" WHERE \"Codice\" = 'E' -- ;\n; DELETE FROM \"Lingue\"",
                  "più di un comando SQL"},
             Caso{"COMMIT", "Il comando COMMIT non è ammesso"},
             Caso{"  /* x */ end transaction;", "Il comando END non è ammesso"},
             Caso{"BEGIN", "Il comando BEGIN non è ammesso"},
             Caso{"START TRANSACTION", "Il comando START non è ammesso"},
             Caso{"ROLLBACK", "Il comando ROLLBACK non è ammesso"},
             Caso{"ABORT", "Il comando ABORT non è ammesso"},
             Caso{"SAVEPOINT a", "Il comando SAVEPOINT non è ammesso"},
             Caso{"RELEASE a", "Il comando RELEASE non è ammesso"},
             Caso{"PREPARE TRANSACTION 'x'", "Il comando PREPARE non è ammesso"},
             Caso{"ATTACH DATABASE 'altro.db' AS altro", "Il comando ATTACH non è ammesso"},
             Caso{"DETACH DATABASE altro", "Il comando DETACH non è ammesso"},
         }) {
        // Clears the entries and the unused answers of the previous round. Two "Si" are then
        // queued so that a command which slipped past the refusal would be approved and kept, and
        // the checks on the messages and rows would catch it.
        avvisi.azzera();
        avvisi.rispondi(Avvisi::Risposta::Si);
        avvisi.rispondi(Avvisi::Risposta::Si);
        esegui(QString::fromUtf8(c.sql));
        ASSERT_EQ(avvisi.voci.size(), 1) << c.sql << "\n" << avvisi.testi().join('\n').toStdString();
        EXPECT_TRUE(avvisi.voci.at(0).testo.contains(QString::fromUtf8(c.messaggio)))
            << avvisi.voci.at(0).testo.toStdString();
        EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Esecuzione comandi SQL"));
        EXPECT_EQ(descrizioni(), QStringList({QStringLiteral("Lingua E"), QStringLiteral("Lingua I")})) << c.sql;
        EXPECT_EQ(db.livelloTransazione(), 0) << c.sql;
        // The refused text stays in the window, so the user can correct it.
        EXPECT_EQ(campo<QPlainTextEdit>(f.get(), "txtSql")->toPlainText(), QString::fromUtf8(c.sql));
    }

    // The engine refuses on its own too, whoever calls it.
    ConsoleSql console(db);
    ConsoleSql::Risultato r;
    EXPECT_FALSE(console.esegui(QStringLiteral("SELECT 1; COMMIT; DELETE FROM \"Lingue\""), &r));
    EXPECT_FALSE(console.esegui(QStringLiteral("COMMIT"), &r));
    EXPECT_EQ(descrizioni().size(), 2);
    EXPECT_EQ(db.livelloTransazione(), 0);
}

TEST_P(frmSqlTest, SeparatoriInStringheECommentiNonDividonoIlComando)
{
    avvisi.rispondi(Avvisi::Risposta::Si);
    avvisi.rispondi(Avvisi::Risposta::Si);
    // There are four semicolons: one in the string, one in each comment, and the last after the
    // newline, which merely ends the command. The WHERE limits the update to one row, hence n.1
    // below.
    esegui(QStringLiteral("UPDATE \"Lingue\" SET \"Descrizione\" = 'a;b' /* ; */ WHERE \"Codice\" = 'E' -- c;d\n;"));
    ASSERT_EQ(avvisi.voci.size(), 2) << avvisi.testi().join('\n').toStdString();
    EXPECT_TRUE(avvisi.voci.at(1).testo.startsWith(
        QStringLiteral("Istruzioni SQL eseguite,i comandi hanno modificato n.1 record.")));
    EXPECT_EQ(descrizioni(), QStringList({QStringLiteral("a;b"), QStringLiteral("Lingua I")}));

    // The "No" after a change undoes it.
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    avvisi.rispondi(Avvisi::Risposta::No);
    esegui(QStringLiteral("UPDATE \"Lingue\" SET \"Descrizione\" = 'x';"));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Modifiche annullate.")));
    // The undo covers just the second update: "a;b", confirmed earlier, stays.
    EXPECT_EQ(descrizioni(), QStringList({QStringLiteral("a;b"), QStringLiteral("Lingua I")}));
    EXPECT_EQ(db.livelloTransazione(), 0);
}

TEST_P(frmSqlTest, TestoVuotoOErratoLoDiceELasciaIlTesto)
{
    esegui(QStringLiteral("   "));
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Introdurre una stringa di comando SQL")});
    avvisi.azzera();
    // A comment and a lone semicolon contain no command, so this gets the same message as blanks.
    esegui(QStringLiteral(" -- solo un commento\n;"));
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Introdurre una stringa di comando SQL")});
    avvisi.azzera();
    // One answer is enough: the question before running is asked even though the table does not
    // exist, and the error then takes the place of the second question.
    avvisi.rispondi(Avvisi::Risposta::Si);
    esegui(QStringLiteral("UPDATE \"Tabella Che Non C'e\" SET x = 1"));
    ASSERT_EQ(avvisi.voci.size(), 2);
    EXPECT_TRUE(avvisi.voci.at(1).testo.startsWith(QStringLiteral("Errore non gestito. Codice:")));
    EXPECT_EQ(campo<QPlainTextEdit>(f.get(), "txtSql")->toPlainText(),
              QStringLiteral("UPDATE \"Tabella Che Non C'e\" SET x = 1"));
    EXPECT_EQ(db.livelloTransazione(), 0);
}

TEST_P(frmSqlTest, EsciChiudeLaFinestraConLaSuaCornice)
{
    QMdiArea area;
    auto *w = new frmSql(db);
    // The frame takes ownership of the window, which is why w is a plain pointer. The QPointer
    // becomes null if closing deletes the frame, so the final check accepts a deleted frame as
    // well as a hidden one.
    QPointer<QMdiSubWindow> cornice = area.addSubWindow(w);
    mostra(&area);
    cornice->show();
    auto *barra = w->findChild<QToolBar *>();
    QTest::mouseClick(barra->widgetForAction(w->strumento(QStringLiteral("mnuEsci"))), Qt::LeftButton);
    EXPECT_TRUE(cornice.isNull() || !cornice->isVisible());
}

TEST_P(frmSqlTest, EscChiudeDaOgniCampo)
{
    // The helper gets a factory, not a window, and the list it returns must be empty.
    EXPECT_EQ(campiDoveEscNonChiude([this] { return new frmSql(db); }, true), QStringList());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(frmSqlTest);

} // namespace
