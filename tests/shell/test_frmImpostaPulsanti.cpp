/*
 * Checks the window that edits the toolbar's custom buttons, mainly what is stored when it closes
 * with changes or when the database refuses a save. Each test types in the real window and then
 * reads the buttons back through PulsantiPersonalizzati, so that screen and database are compared
 * separately. The stored buttons are numbered from 1 and the text fields from 0: button 2 is
 * txtComando(1).
 */
#include "shell/PulsantiPersonalizzati.h"
#include "shell/frmImpostaPulsanti.h"
#include "support/DbTest.h"
#include "support/LettereEtichette.h"

#include <QLineEdit>
#include <QToolBar>
#include <QTest>

namespace {

class frmImpostaPulsantiTest : public DbTest
{};

// Closing with changes asks to save: Yes saves and closes, No closes without saving, Cancel
// keeps the window and what was typed.
TEST_P(frmImpostaPulsantiTest, CloseWithChangesAsksToSave)
{
    // One row for each answer to the question: the answer given, whether the window must close,
    // and the command that must be stored afterwards.
    struct Caso
    {
        Avvisi::Risposta risposta;
        bool chiusa;
        const char *salvato;
    };
    const Caso casi[] = {
        {Avvisi::Risposta::Si, true, "/usr/bin/nuovo"},
        {Avvisi::Risposta::No, true, "vecchio"},
        {Avvisi::Risposta::Annulla, false, "vecchio"},
    };
    for (const Caso &c : casi) {
        // Written again on each pass because the Yes case leaves the new command behind. Without
        // it the No case would start from /usr/bin/nuovo and could not show that the old value was
        // kept.
        ASSERT_TRUE(PulsantiPersonalizzati::scrivi(db, 2, QStringLiteral("0"), QStringLiteral("vecchio"), QString()));
        avvisi.azzera();
        avvisi.rispondi(c.risposta);
        frmImpostaPulsanti f(db);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.txtComando(1)->selectAll();
        QTest::keyClicks(f.txtComando(1), QStringLiteral("/usr/bin/nuovo"));
        QTest::keyClick(&f, Qt::Key_Escape);
        // Exactly one question, with one beep. The answer is streamed so that a failure tells
        // which case of the loop it belongs to.
        ASSERT_EQ(avvisi.voci.size(), 1) << int(c.risposta);
        EXPECT_EQ(avvisi.voci[0].testo, QStringLiteral("I dati sono stati modificati.\nVuoi salvare?"));
        EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Parametri barra degli strumenti"));
        EXPECT_EQ(avvisi.beep_, 1);
        EXPECT_EQ(f.isVisible(), !c.chiusa) << int(c.risposta);
        // The window object lives until the end of the pass, so its field can be read even after
        // it has closed.
        EXPECT_EQ(f.txtComando(1)->text(), QStringLiteral("/usr/bin/nuovo"));
        EXPECT_EQ(PulsantiPersonalizzati::leggi(db, 2).comando, QString::fromLatin1(c.salvato)) << int(c.risposta);
    }
}

// The database refuses the fifth button's command: nothing of the save is kept, the user is
// told, and the window keeps what was typed, on Salva and on the close question alike.
TEST_P(frmImpostaPulsantiTest, FailedSaveIsReportedAndWritesNothing)
{
    ASSERT_TRUE(PulsantiPersonalizzati::scrivi(db, 1, QStringLiteral("0"), QStringLiteral("vecchio"), QString()));
    // Makes the database itself refuse one row, the command of button 5, whether it is inserted or
    // updated. The other rows pass, so a save not done as a single unit would leave button 1
    // changed. SQLite takes one event per trigger and so needs two; PostgreSQL covers both with
    // one trigger but needs its function created first, hence the order of the list.
    const QStringList rifiuto
        = GetParam() == MotoreDb::Sqlite
              ? QStringList{QStringLiteral("CREATE TRIGGER rifiuta_ins BEFORE INSERT ON \"Riferimenti standard\" "
                                           "WHEN NEW.\"Nome riferimento\" = 'ToolButton P5 Comando' "
                                           "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END"),
                            QStringLiteral("CREATE TRIGGER rifiuta_upd BEFORE UPDATE ON \"Riferimenti standard\" "
                                           "WHEN NEW.\"Nome riferimento\" = 'ToolButton P5 Comando' "
                                           "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")}
              : QStringList{QStringLiteral("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS "
                                           "$$ BEGIN RAISE EXCEPTION 'rifiutato'; END $$"),
                            QStringLiteral("CREATE TRIGGER rifiuta BEFORE INSERT OR UPDATE ON \"Riferimenti standard\" "
                                           "FOR EACH ROW WHEN (NEW.\"Nome riferimento\" = 'ToolButton P5 Comando') "
                                           "EXECUTE FUNCTION rifiuta()")};
    for (const QString &sql : rifiuto)
        ASSERT_TRUE(db.esegui(sql)) << sql.toStdString();

    frmImpostaPulsanti f(db);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.txtComando(0)->selectAll();
    // A change the database would accept, followed by one it refuses. The first is there to show
    // that it is undone with the second.
    QTest::keyClicks(f.txtComando(0), QStringLiteral("nuovo"));
    QTest::keyClicks(f.txtComando(4), QStringLiteral("/usr/bin/quinto"));
    auto *barra = f.findChild<QToolBar *>(QStringLiteral("tlbStandard"));
    // Clicks the toolbar's own button for the action instead of triggering the action, so the path
    // from the mouse is tested too.
    QTest::mouseClick(barra->widgetForAction(f.strumento(QStringLiteral("mnuSalva"))), Qt::LeftButton);
    ASSERT_EQ(avvisi.voci.size(), 1);
    // Only the opening is compared, because an error code follows it.
    EXPECT_TRUE(avvisi.voci[0].testo.startsWith(QStringLiteral("Errore non gestito. Codice: ")))
        << avvisi.voci[0].testo.toStdString();
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Parametri barra degli strumenti"));
    EXPECT_TRUE(f.modificato());
    // Button 1 was valid and still has its old command, and button 5 was never stored: the save is
    // all or nothing.
    EXPECT_EQ(PulsantiPersonalizzati::leggi(db, 1).comando, QStringLiteral("vecchio"));
    EXPECT_EQ(PulsantiPersonalizzati::leggi(db, 5).comando, QString());

    avvisi.azzera();
    // Yes to the close question starts the same save, which fails again. Two messages are
    // expected, the question and the error, and the failure must also stop the closing.
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(avvisi.testi().size(), 2) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(f.txtComando(4)->text(), QStringLiteral("/usr/bin/quinto"));
    EXPECT_EQ(PulsantiPersonalizzati::leggi(db, 1).comando, QStringLiteral("vecchio"));
}

// Each button's row is reached by its number: Alt+1 to Alt+9, Alt+0 for the tenth.
TEST_P(frmImpostaPulsantiTest, OgniPulsanteHaLaSuaCifra)
{
    frmImpostaPulsanti f(db);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Both helpers return a list of defects, so an empty list is the passing result, and a failure
    // prints the entries found.
    EXPECT_EQ(etichetteSenzaLettera(&f), QStringList{});
    EXPECT_EQ(difettiLettereEtichette(&f), QStringList{});
}

} // namespace

// Runs each of the tests above once per database engine; GetParam tells them which one is in use.
CORVELLA_SU_ENTRAMBI_I_MOTORI(frmImpostaPulsantiTest);
