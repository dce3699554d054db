/*
 * Checks the archive maintenance window: compaction with repair and backup, conversion on request,
 * access by user and password, and use from the keyboard. Each test opens the window on the
 * fixture's database, queues the answers and starts the chosen operation, then looks at the
 * messages, the files and the data. The operations work on the same connection the tests query
 * afterwards, so they check that it is open before reading from it.
 */
#include "core/db/Query.h"
#include "shell/ConversioneArchivi.h"
#include "shell/frmManutenzioneArchivi.h"
#include "support/DbTest.h"
#include "support/FileProva.h"
#include "support/Finestre.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

namespace {

class frmManutenzioneArchiviTest : public DbTest
{
protected:
    // The window is given the file path for SQLite and the database name for the server. The
    // default user is the one allowed to run maintenance, so a test names another only to see it
    // refused.
    std::unique_ptr<frmManutenzioneArchivi> apri(const QString &utente = QStringLiteral("Supervisore"))
    {
        const QString percorso = GetParam() == MotoreDb::Sqlite ? parametri().percorso : parametri().database;
        return ::apri<frmManutenzioneArchivi>(db, parametri(), percorso, utente);
    }
    // Ctrl+R starts the operation selected on the current page.
    void elabora(frmManutenzioneArchivi &f) { QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier); }
    // Returns -1 when the query fails or document 7 is missing, so that a lost row is not mistaken
    // for the repaired value 0.
    qint64 emessaFattura()
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"Emessa fattura\" FROM \"Documenti di trasporto\" WHERE \"Numero\" = 7"),
                      {})
            || !q.next())
            return -1;
        return q.intero(QStringLiteral("Emessa fattura"));
    }
};

TEST_P(frmManutenzioneArchiviTest, RecuperaECompattaCopiaCompattaERiparaIDocumenti)
{
    // A transport document left half-invoiced by an interrupted run.
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Documenti di trasporto\" (\"Numero\", \"Serie\", \"Emessa fattura\") "
                                 "VALUES (7, '', 3)")));
    auto f = apri();
    // The first option is already selected when the window opens, so the operation can be started
    // without choosing anything.
    ASSERT_TRUE(campo<QRadioButton>(f.get(), "optManutenzione0")->isChecked());
    avvisi.rispondi(Avvisi::Risposta::Si);
    elabora(*f);

    // The backup goes into the archives folder for both engines. Its name is fixed for SQLite and
    // built from the database name for the server.
    const QString bak = GetParam() == MotoreDb::Sqlite
                            ? cartella() + QStringLiteral("/ARCHIVI/001ARCHI.BAK")
                            : cartella() + QStringLiteral("/ARCHIVI/") + parametri().database + QStringLiteral(".BAK");
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Creata la copia di sicurezza ") + bak))
        << avvisi.testi().join('\n').toStdString();
    // Title and opening words must belong to the same message, which two separate searches of the
    // list would not prove. The rest of the text is left free.
    bool compattato = false;
    for (const auto &v : avvisi.voci)
        compattato = compattato
                     || (v.titolo == QStringLiteral("COMPATTAZIONE")
                         && v.testo.startsWith(QStringLiteral("Compattazione di ")));
    EXPECT_TRUE(compattato) << avvisi.testi().join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(bak));
    EXPECT_FALSE(QFileInfo::exists(cartella() + QStringLiteral("/TEMP.MDB")));
    EXPECT_FALSE(f->isVisible());
    // The operation must leave the connection open. It is asserted first because the query below
    // depends on it.
    ASSERT_TRUE(db.aperto());
    // The document went in with 3 and must come out with 0, which shows that the repair ran along
    // with the compaction.
    EXPECT_EQ(emessaFattura(), 0);
}

TEST_P(frmManutenzioneArchiviTest, SoloIlSupervisoreEConLaPasswordEsatta)
{
    {
        // The block closes this window before the second one opens, and a refused user still finds
        // the window open.
        auto f = apri(QStringLiteral("Mario"));
        elabora(*f);
        EXPECT_EQ(avvisi.testi(),
                  QStringList{QStringLiteral("La manutenzione degli archivi è riservata all'utente Supervisore.")});
        EXPECT_TRUE(f->isVisible());
    }
    avvisi.azzera();
    auto f = apri();
    // Replaces the password prompt with a fixed reply, so nothing waits for input. The reply has
    // the right letters in upper case and must be refused, because the comparison is
    // case-sensitive.
    f->chiediPassword = [] { return QStringLiteral("TUROL"); };
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::mouseClick(campo<QPushButton>(f.get(), "cmdConversionePrezziUnitari"), Qt::LeftButton);
    // Only the last message is compared, as a question may come before it.
    EXPECT_EQ(avvisi.voci.last().testo, QStringLiteral("Password errata."));
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(ManutenzioneArchivi::passwordAmministratore(QStringLiteral("turol")));
    // The password is a setting now, with the same default.
    scriviFile(cartella() + QStringLiteral("/Corvella.ini"), "[ParametriGenerali]\r\nPasswordManutenzione=altra\r\n");
    // The file was written after the first successful check, so these two calls show that the
    // setting is read again each time and that a configured password replaces the default.
    EXPECT_FALSE(ManutenzioneArchivi::passwordAmministratore(QStringLiteral("turol")));
    EXPECT_TRUE(ManutenzioneArchivi::passwordAmministratore(QStringLiteral("altra")));
}

TEST_P(frmManutenzioneArchiviTest, LaConversioneSuRichiestaAllineaERegistra)
{
    // Removing a table gives the conversion something to restore; its return is the proof that the
    // structure was aligned.
    ASSERT_TRUE(db.esegui(QStringLiteral("DROP TABLE \"Lingue\"")));
    auto f = apri();
    QTest::mouseClick(campo<QRadioButton>(f.get(), "optManutenzione1"), Qt::LeftButton);
    avvisi.rispondi(Avvisi::Risposta::Si);
    avvisi.rispondi(Avvisi::Risposta::No); // the report is not opened
    elabora(*f);
    ASSERT_TRUE(db.aperto());
    EXPECT_TRUE(db.esisteTabella(QStringLiteral("Lingue")));
    // The version is looked up under the same path or name the window was opened with.
    const QString percorso = GetParam() == MotoreDb::Sqlite ? parametri().percorso : parametri().database;
    EXPECT_FALSE(VersioneRegistrata(percorso).isEmpty());
}

TEST_P(frmManutenzioneArchiviTest, CompattamentoSenzaArchiviSceltiNonFaNulla)
{
    auto f = apri();
    auto *schede = campo<QTabWidget>(f.get(), "tabManutenzione");
    schede->setCurrentIndex(1);
    EXPECT_EQ(campo<QListWidget>(f.get(), "lstArchivi")->count(), 7);
    // With no archive selected the command ends silently, with no question and no message, and the
    // window stays open.
    elabora(*f);
    EXPECT_TRUE(avvisi.voci.isEmpty());
    EXPECT_TRUE(f->isVisible());
}

// The archive list from the keyboard: Alt+C shows its page, Alt+L gives it the focus on the first
// archive with nothing chosen, Down and Space choose the second.
TEST_P(frmManutenzioneArchiviTest, ListaArchiviDaTastiera)
{
    auto f = apri();
    // Qt reports a focus widget only for the active window, so the focus check below would fail
    // without this.
    QApplication::setActiveWindow(f.get());
    auto *schede = campo<QTabWidget>(f.get(), "tabManutenzione");
    auto *lista = campo<QListWidget>(f.get(), "lstArchivi");
    QTest::keyClick(f.get(), Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(schede->currentIndex(), 1);
    QTest::keyClick(f.get(), Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), lista);
    // Current and selected are separate states in the list: the first row can be current while
    // nothing is chosen. This keeps an archive from being picked just by reaching the list.
    EXPECT_EQ(lista->currentRow(), 0);
    EXPECT_TRUE(lista->selectedItems().isEmpty());
    QTest::keyClick(lista, Qt::Key_Down);
    // Down only moves the current row and Space selects it. One selected item, at row 1, means
    // that the first archive was not picked on the way.
    QTest::keyClick(lista, Qt::Key_Space);
    ASSERT_EQ(lista->selectedItems().size(), 1);
    EXPECT_EQ(lista->row(lista->selectedItems().at(0)), 1);
}

// Enter runs "Elabora" wherever the focus is, from the main keys and the keypad (here its first
// question, answered No); Esc leaves.
TEST_P(frmManutenzioneArchiviTest, InvioEseguiElaboraEscEsce)
{
    // Two starting controls and two Enter keys make four passes. Each opens its own window because
    // Esc closes it at the end.
    for (const char *nome : {"optManutenzione0", "tabManutenzione"})
        for (const auto &[tasto, modo] :
             {std::pair{Qt::Key_Return, Qt::NoModifier}, std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
            auto f = apri();
            // Cleared after opening, so that the message at position 0 comes from the key press.
            avvisi.azzera();
            // No stops the operation at its first question, which keeps the window open for the
            // Esc check and the archives untouched.
            avvisi.rispondi(Avvisi::Risposta::No);
            auto *w = campo<QWidget>(f.get(), nome);
            w->setFocus();
            QTest::keyClick(w, tasto, modo);
            // Must stop the test here, since reading element 0 of an empty list is not allowed.
            ASSERT_FALSE(avvisi.voci.isEmpty()) << nome << " " << tasto;
            EXPECT_TRUE(avvisi.voci.at(0).testo.startsWith(QStringLiteral("L'operazione compatta gli archivi")))
                << nome << " " << tasto << ": " << avvisi.testi().join(u'|').toStdString();
            EXPECT_TRUE(f->isVisible());
            QTest::keyClick(w, Qt::Key_Escape);
            EXPECT_FALSE(f->isVisible()) << nome;
        }
}

// Without this instantiation the parameterised tests above would not run at all.
CORVELLA_SU_ENTRAMBI_I_MOTORI(frmManutenzioneArchiviTest);

} // namespace
