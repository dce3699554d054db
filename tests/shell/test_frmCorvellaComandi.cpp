#include "core/Sessione.h"
#include "core/ui/RegistroFinestre.h"
#include "shell/frmCorvella.h"
#include "support/AttesaModale.h"
#include "support/DbTest.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

namespace {

// The main window after the start-up on the sample company and the login.
class frmCorvellaComandiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Sessione::corrente().azzeraAzienda();
        quandoAppare(&contesto, QStringLiteral("frmGestioneAziende"), [](QWidget *g) {
            auto *lista = g->findChild<QListWidget *>(QStringLiteral("lstAziende"));
            QTest::keyClick(lista, Qt::Key_Home);
            QTest::keyClick(lista, Qt::Key_Return);
        });
        quandoAppare(&contesto, QStringLiteral("frmAccesso"), [](QWidget *w) {
            QTest::keyClick(w->findChild<QLineEdit *>(QStringLiteral("txtPwd")), Qt::Key_Return);
        });
        finestra = std::make_unique<frmCorvella>();
        ASSERT_TRUE(finestra->avvia());
    }
    void TearDown() override
    {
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
    EXPECT_EQ(menu,
              QStringList({"&Archivi",
                           "&Ordini",
                           "&Magazzino",
                           "&Vendite",
                           "&Distinte basi",
                           "Statistiche",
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

TEST_F(frmCorvellaComandiTest, CompanyCodeClickIsGuardedLikeCompanyManagement)
{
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
    EXPECT_TRUE(aperta);
}

} // namespace
