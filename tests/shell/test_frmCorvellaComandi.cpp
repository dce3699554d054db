/*
 * Checks the main window once it is open: menus, keys, tool bars, commands run by name and the
 * order in which open windows are asked to close. SetUp performs a real start for each test,
 * choosing the sample company and passing the login, and leaves the window in finestra. Modal
 * windows opened by a command are met by handlers queued beforehand, which copy out what they see
 * and close the window so that the command can return. Messages gather in avvisi, and several
 * tests count on the start having left none there.
 */
#include "core/Sessione.h"
#include "core/ui/RegistroFinestre.h"
#include "shell/frmCorvella.h"
#include "shell/ui/RegistrazioneFinestre.h"
#include "support/AttesaModale.h"
#include "support/DbTest.h"

#include <QAction>
#include <QCloseEvent>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolBar>

#include <functional>

namespace {

// The main window after the start-up on the sample company and the login.
class frmCorvellaComandiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Done before the main window is built, so that commands run by name find their windows.
        RegistraFinestreShell();
        Sessione::corrente().azzeraAzienda();
        // Both handlers are queued before avvia(), which shows company management and then the
        // login without returning in between.
        quandoAppare(&contesto, QStringLiteral("frmGestioneAziende"), [](QWidget *g) {
            auto *lista = g->findChild<QListWidget *>(QStringLiteral("lstAziende"));
            QTest::keyClick(lista, Qt::Key_Home);
            QTest::keyClick(lista, Qt::Key_Return);
        });
        quandoAppare(&contesto, QStringLiteral("frmAccesso"), [](QWidget *w) {
            QTest::keyClick(w->findChild<QLineEdit *>(QStringLiteral("txtPwd")), Qt::Key_Return);
        });
        finestra = std::make_unique<frmCorvella>();
        // A fatal failure here skips the test body but not TearDown, which can still use finestra
        // because it is already set.
        ASSERT_TRUE(finestra->avvia());
    }
    void TearDown() override
    {
        // The child windows go first, so that the close below does not find open programs and ask
        // about them. The main window is then destroyed before the session's database is closed.
        finestra->areaMdi()->closeAllSubWindows();
        finestra->close();
        finestra.reset();
        Sessione::corrente().database().chiudi();
        Sessione::corrente().azzeraAzienda();
    }

    CartellaProgramma cartella;
    AvvisiScriptati avvisi;
    QObject contesto;
    std::unique_ptr<frmCorvella> finestra;
};

TEST_F(frmCorvellaComandiTest, AfterLoginTheWholeCommandBarShows)
{
    EXPECT_EQ(Sessione::corrente().UtenteCorrente, QStringLiteral("Supervisore"));
    QStringList menu;
    for (QAction *a : finestra->menuBar()->actions())
        menu << a->text();
    // The comparison covers order and count as well as the letters marked with an ampersand.
    EXPECT_EQ(menu,
              QStringList({"&Archivi",
                           "&Ordini",
                           "&Magazzino",
                           "&Vendite",
                           "&Distinte basi",
                           "S&tatistiche",
                           "&Servizi",
                           "&Finestre",
                           "&?"}));
    for (const char *barra : {"tlbStandard", "tlbAvvioVeloce"})
        EXPECT_TRUE(finestra->findChild<QToolBar *>(QString::fromLatin1(barra))->isVisible()) << barra;
    EXPECT_EQ(finestra->testoBarraStato(), QStringLiteral("Pronto"));
    EXPECT_EQ(finestra->findChild<QLabel *>(QStringLiteral("lblAzienda"))->text(), QStringLiteral("DIM"));
    // Commands the main window opens itself are enabled too.
    QToolBar *standard = finestra->findChild<QToolBar *>(QStringLiteral("tlbStandard"));
    for (QAction *a : standard->actions())
        if (a->objectName() == QLatin1String("mnuGestioneAziende")) {
            EXPECT_TRUE(a->isEnabled());
        }
    // Pictures are taken just when the variable is set. With "bar.png" the window goes to that
    // name and the open sales menu to "bar.png.menu.png"; the waits give both time to be painted.
    if (!qEnvironmentVariableIsEmpty("CORVELLA_SCREENSHOT_COMANDI")) {
        finestra->resize(1280, 800);
        QTest::qWait(200);
        finestra->grab().save(qEnvironmentVariable("CORVELLA_SCREENSHOT_COMANDI"));
        QMenu *vendite = finestra->findChild<QMenu *>(QStringLiteral("popVendite"));
        vendite->popup(finestra->mapToGlobal(QPoint(190, 20)));
        QTest::qWait(200);
        vendite->grab().save(qEnvironmentVariable("CORVELLA_SCREENSHOT_COMANDI") + QStringLiteral(".menu.png"));
        vendite->close();
    }
}

// The two tools of the standard bar that no menu holds are reached by a key of their own, one no
// window's tools take (they use Control and Control+Shift), and the key runs the command.
TEST_F(frmCorvellaComandiTest, ToolsNoMenuHoldsHaveAKey)
{
    // Maps each shortcut to the names of all the actions that hold it, so a clash appears as a
    // list with two names instead of one.
    QHash<QKeySequence, QStringList> chi;
    for (QAction *a : finestra->findChildren<QAction *>())
        if (!a->shortcut().isEmpty())
            chi[a->shortcut()] << a->objectName();
    for (const auto &[nome, tasto] :
         {std::pair{"mnuGestioneXML", "Ctrl+Alt+X"}, std::pair{"mnuNorvatel", "Ctrl+Alt+N"}}) {
        auto *a = finestra->findChild<QAction *>(QString::fromLatin1(nome));
        ASSERT_NE(a, nullptr) << nome;
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(tasto))) << nome;
        EXPECT_EQ(chi.value(a->shortcut()), QStringList{QString::fromLatin1(nome)}) << nome;
        // The tooltip shows the key in the platform's own notation, so the expected text is built
        // the same way.
        EXPECT_TRUE(a->toolTip().contains(QKeySequence(QString::fromLatin1(tasto)).toString(QKeySequence::NativeText)))
            << a->toolTip().toStdString();
    }
    // With no exchange client installed the key says so, as the tool does.
    finestra->show();
    // A shortcut fires in the active window, so activation is awaited before the key is sent.
    finestra->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(finestra.get()));
    QTest::keyClick(finestra.get(), Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !avvisi.voci.isEmpty(); }, 3000));
    EXPECT_TRUE(avvisi.testi().join(QLatin1Char('|')).contains(QStringLiteral("non trovato")))
        << avvisi.testi().join(QLatin1Char('|')).toStdString();
}

// A sub-menu offers something or is disabled: one whose entries are all disabled (windows not
// built yet) is disabled itself, one with an enabled entry stays enabled.
TEST_F(frmCorvellaComandiTest, SubMenuWithOnlyDisabledEntriesIsDisabled)
{
    // Counts the sub-menus visited, so that a walk which finds none cannot pass as a success.
    int sottomenu = 0;
    // A std::function held by name, because the lambda calls itself for nested menus. Hidden
    // sub-menus are skipped together with their contents.
    std::function<void(QMenu *)> visita = [&](QMenu *m) {
        for (QAction *a : m->actions()) {
            QMenu *sotto = a->menu();
            if (!sotto || !a->isVisible())
                continue;
            ++sottomenu;
            bool offre = false;
            // An entry counts when it is not a separator and is both visible and enabled. A nested
            // sub-menu is judged by its own action, so one that is disabled offers nothing to its
            // parent.
            for (QAction *v : sotto->actions())
                offre = offre || (!v->isSeparator() && v->isVisible() && v->isEnabled());
            EXPECT_EQ(a->isEnabled(), offre) << sotto->title().toStdString();
            visita(sotto);
        }
    };
    // The walk starts from the menus of the bar, which are not checked themselves; the rule
    // applies to what lies below them.
    for (QAction *a : finestra->menuBar()->actions())
        if (a->menu())
            visita(a->menu());
    EXPECT_GT(sottomenu, 0);
}

// Every menu keeps one letter to an entry, and an entry opening a sub-menu always has one, even in
// a menu with more entries than letters ("Stampe magazzino" and "Utilità magazzino" at the foot
// of "Magazzino").
TEST_F(frmCorvellaComandiTest, EverySubMenuEntryHasALetterOfItsOwn)
{
    // Problems are gathered across the whole bar and reported together instead of stopping at the
    // first.
    QStringList difetti;
    std::function<void(QMenu *)> visita = [&](QMenu *m) {
        // Created anew for each menu: a letter may be used again in another menu, just not twice
        // in the same one.
        QHash<QChar, QString> prese;
        for (QAction *a : m->actions()) {
            if (a->isSeparator() || a->text().isEmpty())
                continue;
            const QKeySequence lettera = QKeySequence::mnemonic(a->text());
            if (lettera.isEmpty()) {
                // A plain entry may go without a letter; one that opens a sub-menu may not.
                if (a->menu())
                    difetti << m->title() + u'/' + a->text() + QStringLiteral(": no letter");
            } else {
                // The mnemonic of "&Stampe magazzino" is Alt+S. Taking the key alone drops the
                // modifier and leaves S, so letters compare without regard to case.
                const QChar c = QKeySequence(lettera[0].key()).toString().at(0);
                if (prese.contains(c))
                    difetti << m->title() + u'/' + a->text() + QStringLiteral(": letter of ") + prese.value(c);
                prese.insert(c, a->text());
            }
            if (a->menu())
                visita(a->menu());
        }
    };
    for (QAction *a : finestra->menuBar()->actions())
        if (a->menu())
            visita(a->menu());
    EXPECT_TRUE(difetti.isEmpty()) << difetti.join(u'|').toStdString();
    QMenu *magazzino = finestra->findChild<QMenu *>(QStringLiteral("popMagazzino"));
    ASSERT_TRUE(magazzino);
    QStringList voci;
    // Keeps the entries that open a sub-menu, in menu order.
    for (QAction *a : magazzino->actions())
        if (a->menu())
            voci << a->text();
    EXPECT_EQ(voci.join(u'|').toStdString(), "L&istini|&Stampe magazzino|&Utilità magazzino");
}

// The main window opens over the screen's free area, not at the form's size.
TEST_F(frmCorvellaComandiTest, MainWindowTakesTheScreen)
{
    const QScreen *schermo = finestra->screen();
    ASSERT_TRUE(schermo);
    EXPECT_TRUE(finestra->isMaximized());
    // The frame is compared, not the client area, so title bar and borders must fit in the space
    // left free by the desktop's own bars.
    EXPECT_EQ(finestra->frameGeometry(), schermo->availableGeometry());
}

TEST_F(frmCorvellaComandiTest, CompanyCodeClickIsGuardedLikeCompanyManagement)
{
    // An open child window is what makes the click refuse. No handler for company management is
    // queued, since the click must end in the message alone.
    auto *figlia = finestra->areaMdi()->addSubWindow(new QWidget);
    figlia->show();
    QTest::mouseClick(finestra->findChild<QLabel *>(QStringLiteral("lblAzienda")), Qt::LeftButton);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].testo,
              QStringLiteral("Impossibile eseguire gestione aziende.\nChiudere i programmi attivi su Corvella"));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Gestione aziende"));
}

TEST_F(frmCorvellaComandiTest, UsersCommandOpensTheUsersWindow)
{
    bool aperta = false;
    quandoAppare(&contesto, QStringLiteral("frmUtenti"), [&](QWidget *w) {
        aperta = true;
        w->close();
    });
    // As a code field of another folder calls it (F3).
    RegistroFinestre::eseguiComando(QStringLiteral("mnuGestioneUtenti"));
    // The command returns after the modal window has closed, so the flag is already final here.
    EXPECT_TRUE(aperta);
}

// Each archive command opens the archive window on its own operation: its caption and only its
// boxes.
TEST_F(frmCorvellaComandiTest, ArchiveCommandsOpenTheirOperation)
{
    const struct
    {
        const char *comando, *didascalia, *riquadro;
    } casi[] = {{"mnuAzzeramentoMagazzino", "Azzeramento magazzino", "fraAzzMagazzino"},
                {"mnuAzzeramentoVendite", "Azzeramento vendite", "fraAzzVendite"},
                {"mnuAzzeramentoOrdini", "Azzeramento ordini/impegni", "fraAzzOrdini"},
                {"mnuRicostruzioneMagazzino", "Ricostruzione magazzino", "fraRicosMagazzino"}};
    for (const auto &c : casi) {
        // Names the command in any failure, since the checks below are shared by the four cases.
        SCOPED_TRACE(c.comando);
        QString didascalia;
        QStringList riquadri;
        quandoAppare(&contesto, QStringLiteral("frmAzzeraArchivi"), [&](QWidget *w) {
            // Caption and boxes are read while the window is showing, as isVisible() would be
            // false for every box once it is closed. fraSelezioni1 is looked at although no case
            // expects it, so it has to stay hidden in all four.
            didascalia = w->windowTitle();
            for (const char *r :
                 {"fraAzzMagazzino", "fraAzzVendite", "fraAzzOrdini", "fraRicosMagazzino", "fraSelezioni1"})
                if (w->findChild<QWidget *>(QString::fromLatin1(r))->isVisible())
                    riquadri << QString::fromLatin1(r);
            w->close();
        });
        RegistroFinestre::eseguiComando(QString::fromLatin1(c.comando));
        EXPECT_EQ(didascalia, QString::fromUtf8(c.didascalia));
        EXPECT_EQ(riquadri, QStringList{QString::fromLatin1(c.riquadro)});
    }
}

// A data window whose close the user may refuse ("Annulla" to "Vuoi salvare?", or a failed save).
class FinestraComandiProva : public QWidget
{
public:
    explicit FinestraComandiProva(const QString &nome) { setObjectName(nome); }
    // Refuses by default; a test clears it to let the window close.
    bool rifiuta = true;
    int richieste = 0;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // Counts every request, refused or accepted, which lets the test see which windows were
        // asked.
        ++richieste;
        e->setAccepted(!rifiuta);
    }
};

TEST_F(frmCorvellaComandiTest, ProgramCloseStopsAtTheFirstWindowThatStaysOpen)
{
    auto *prima = new FinestraComandiProva(QStringLiteral("frmPrima"));
    auto *seconda = new FinestraComandiProva(QStringLiteral("frmSeconda"));
    auto *dialogo = new FinestraComandiProva(QStringLiteral("frmDialogo"));
    finestra->areaMdi()->addSubWindow(prima)->show();
    finestra->areaMdi()->addSubWindow(seconda)->show();
    // The dialog flag makes it a top-level window owned by the main window, outside the MDI area.
    dialogo->setParent(finestra.get(), Qt::Dialog);
    dialogo->show();
    seconda->rifiuta = false;

    struct Caso
    {
        FinestraComandiProva *rifiuta;
        // Running totals over the rounds. In the first, prima refuses and the others are not
        // asked: 1, 0, 0. In the second, prima and seconda accept and dialogo refuses: 2, 1, 1.
        int richiestePrima, richiesteSeconda, richiesteDialogo;
    };
    // First the MDI window refuses, then the top-level dialog does.
    for (const Caso &c : {Caso{prima, 1, 0, 0}, Caso{dialogo, 2, 1, 1}}) {
        // prima refuses in the first round alone; dialogo keeps its default refusal through both,
        // but is reached just in the second.
        prima->rifiuta = c.rifiuta == prima;
        avvisi.rispondi(Avvisi::Risposta::Si); // "Programmi attivi." go on
        EXPECT_FALSE(finestra->close());
        EXPECT_TRUE(finestra->isVisible());
        EXPECT_TRUE(c.rifiuta->isVisible());
        EXPECT_EQ(prima->richieste, c.richiestePrima);
        EXPECT_EQ(seconda->richieste, c.richiesteSeconda);
        EXPECT_EQ(dialogo->richieste, c.richiesteDialogo);
        // The database must stay open after a refused close, because the windows still showing may
        // need it.
        EXPECT_TRUE(Sessione::corrente().database().aperto());
    }
    // With nobody left to refuse, the same confirmation now leads to a complete close.
    dialogo->rifiuta = false;
    avvisi.rispondi(Avvisi::Risposta::Si);
    EXPECT_TRUE(finestra->close());
    EXPECT_FALSE(Sessione::corrente().database().aperto());
}

TEST_F(frmCorvellaComandiTest, FloatingToolBarIsNotAnOpenProgram)
{
    for (const char *nome : {"tlbStandard", "tlbAvvioVeloce"}) {
        QToolBar *barra = finestra->findChild<QToolBar *>(QString::fromLatin1(nome));
        // Changing the window flags turns the bar into a top-level window and hides it, so it has
        // to be shown again, as a bar dragged out of its dock would be.
        barra->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        barra->show();
        // Confirms that the bars really are visible top-level windows; otherwise the count of zero
        // below would prove nothing.
        ASSERT_TRUE(barra->isWindow() && barra->isVisible()) << nome;
    }
    EXPECT_EQ(finestra->FormAperte(), 0);
    bool gestioneAperta = false;
    quandoAppare(&contesto, QStringLiteral("frmGestioneAziende"), [&](QWidget *g) {
        gestioneAperta = true;
        g->close();
    });
    // Had the bars counted as open programs, this command would have given the refusal message
    // instead of opening the window.
    finestra->Esegui_Comando_Form(QStringLiteral("mnuGestioneAziende"));
    EXPECT_TRUE(gestioneAperta);
    EXPECT_TRUE(finestra->close());
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
}

} // namespace
