/*
 * Drives the print preview window with simulated keys and triggered actions, then compares its
 * page box, zoom box, page view and recorded print requests with the expected state. The fixture
 * draws a three-page document, hands it to the shared window and swaps the print callback for a
 * recorder, while raised messages are collected for checking. Two parameterised suites reuse that
 * fixture to type pages and zooms. Because the window is one shared instance, teardown must unload
 * it before another test starts. The final test builds the report variant as a local object and
 * checks that the shared window is still unloaded.
 */
#include "support/AvvisiScriptati.h"
#include "support/OrdineFuoco.h"

#include "printing/SuperficieStampa.h"
#include "printing/frmVelografAnteprima.h"
#include "printing/ui/VistaPagine.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// The window is unloaded in TearDown, which runs before the members are destroyed, so the surface
// and the print recorder outlive it.
class AnteprimaTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s.avviaDocumento();
        for (int p = 1; p <= 3; ++p) {
            // A new document already has its first page open, so only p = 2 and p = 3 add one and
            // the total is three.
            if (p > 1)
                s.nuovaPagina();
            s.x = 1000;
            s.y = 1000;
            s.testo(QStringLiteral("Pagina %1").arg(p));
        }
        s.terminaDocumento();
        f = &frmVelografAnteprima::istanza();
        // Each request is stored as its first and last page, so {1, 3} stands for the whole
        // document. The lambda holds the fixture's pointer and must not be called once the fixture
        // is gone.
        f->stampaPagine = [this](int da, int a) { stampe.append({da, a}); };
        f->prepara(s);
        f->resize(900, 700);
        f->show();
        // Focus and shortcuts need an active window. A fatal failure here skips the test body, but
        // TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    }
    void TearDown() override
    {
        frmVelografAnteprima::scarica();
        // Objects waiting on deleteLater are destroyed here, while the surface still exists,
        // instead of lingering into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Types into a box of the command bar and commits it with Enter.
    void scrivi(QWidget *campo, const QString &testo)
    {
        // The old content is selected and deleted first, so an empty testo really commits an empty
        // box instead of the previous value.
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(campo, Qt::Key_Delete);
        QTest::keyClicks(campo, testo);
        QTest::keyClick(campo, Qt::Key_Return);
    }

    SuperficieStampa s;
    AvvisiScriptati avvisi;
    // Not owned: it points to the shared instance and is no longer valid once scarica has run or
    // Escape has unloaded the window.
    frmVelografAnteprima *f = nullptr;
    QList<QPair<int, int>> stampe;
};

TEST_F(AnteprimaTest, ControlliDellaFinestra)
{
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Anteprima di stampa"));
    EXPECT_EQ(f->txtPagina->text(), QStringLiteral("1"));
    EXPECT_EQ(f->txtPagine->text(), QStringLiteral("3"));
    QStringList voci;
    for (int i = 0; i < f->cmbZoom->count(); ++i)
        voci.append(f->cmbZoom->itemText(i));
    // Eight percentages in falling order come first, then the three modes that fit the page to the
    // window.
    EXPECT_EQ(
        voci,
        (QStringList{"500", "200", "150", "100", "75", "50", "25", "10", "Larghezza", "Pagina intera", "Due pagine"}));
    auto *stampa = f->findChild<QAction *>(QStringLiteral("mnuStampa"));
    ASSERT_TRUE(stampa);
    EXPECT_EQ(stampa->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(f->findChild<QAction *>(QStringLiteral("mnuChiudi"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
    EXPECT_EQ(frmVelografAnteprima::FormatZoom(150), QStringLiteral("150,00"));
    EXPECT_EQ(ordineFuoco(f), "txtPagina, cmbZoom, vspAnteprima");
}

struct CasoPagina
{
    // Becomes part of the gtest name, so it must be unique in the suite and made of letters,
    // digits or underscores.
    const char *nome;
    const char *testo;
    // The page expected after the commit, both in the view and rewritten in the box.
    int pagina;
    bool messaggio;
};

// Every case gets a fresh fixture, so typing starts from page 1 of 3.
class PaginaDigitata : public AnteprimaTest, public testing::WithParamInterface<CasoPagina>
{};

TEST_P(PaginaDigitata, PaginaMostrata)
{
    scrivi(f->txtPagina, QString::fromLatin1(GetParam().testo));
    EXPECT_EQ(f->vspAnteprima->pagina(), GetParam().pagina);
    EXPECT_EQ(f->txtPagina->text(), QString::number(GetParam().pagina));
    if (GetParam().messaggio) {
        // A fatal check, because the lines below index the first message and would read past an
        // empty list.
        ASSERT_EQ(avvisi.voci.size(), 1);
        EXPECT_EQ(avvisi.voci[0].testo, QStringLiteral("Valore non consentito."));
        EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Anteprima di stampa"));
    } else {
        EXPECT_TRUE(avvisi.voci.isEmpty());
    }
    EXPECT_TRUE(stampe.isEmpty()); // Enter in the box does not print
}

// A number out of range is brought to the nearest page with one message: 0 gives 1 and 9 gives 3.
// The empty box also warns and ends on page 1, which was the starting page. With 2x the letter is
// dropped silently and 2 is accepted.
INSTANTIATE_TEST_SUITE_P(Casi,
                         PaginaDigitata,
                         testing::Values(CasoPagina{"Seconda", "2", 2, false},
                                         CasoPagina{"Zero", "0", 1, true},
                                         CasoPagina{"Vuota", "", 1, true},
                                         CasoPagina{"OltreLUltima", "9", 3, true},
                                         CasoPagina{"LettereRifiutate", "2x", 2, false}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST_F(AnteprimaTest, NavigazioneConITasti)
{
    f->vspAnteprima->setFocus();
    // Ctrl+P goes back a page here; on page 1 it has no effect.
    QTest::keyClick(f->vspAnteprima, Qt::Key_P, Qt::ControlModifier); // mnuPrecedente
    EXPECT_EQ(f->vspAnteprima->pagina(), 1);
    QTest::keyClick(f->vspAnteprima, Qt::Key_PageDown);
    QTest::keyClick(f->vspAnteprima, Qt::Key_PageDown);
    EXPECT_EQ(f->txtPagina->text(), QStringLiteral("3"));
    QTest::keyClick(f->vspAnteprima, Qt::Key_PageDown); // no page after the last
    EXPECT_EQ(f->vspAnteprima->pagina(), 3);
    QTest::keyClick(f->vspAnteprima, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(f->vspAnteprima->pagina(), 2);
    EXPECT_EQ(f->txtPagina->text(), QStringLiteral("2"));
    QTest::keyClick(f->vspAnteprima, Qt::Key_S, Qt::ControlModifier); // mnuStampa
    QTest::keyClick(f->vspAnteprima, Qt::Key_Return);                 // Enter prints too
    // Both requests cover pages 1 to 3 although page 2 is on view: printing takes the whole
    // document, not the current page.
    EXPECT_EQ(stampe, (QList<QPair<int, int>>{{1, 3}, {1, 3}}));
}

TEST_F(AnteprimaTest, StrumentiDiPaginaSoloDoveVanno)
{
    // Gives one digit per action in the order first, previous, next, last, with 1 for enabled. On
    // page 1 of 3 only the last two can move, hence 0011.
    auto abilitati = [this] {
        QString r;
        for (const char *n : {"mnuPrima", "mnuPrecedente", "mnuSuccessiva", "mnuUltima"})
            r += f->findChild<QAction *>(QString::fromLatin1(n))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return r;
    };
    EXPECT_EQ(abilitati(), QStringLiteral("0011"));
    f->findChild<QAction *>(QStringLiteral("mnuSuccessiva"))->trigger();
    EXPECT_EQ(abilitati(), QStringLiteral("1111"));
    f->findChild<QAction *>(QStringLiteral("mnuUltima"))->trigger();
    EXPECT_EQ(abilitati(), QStringLiteral("1100"));
    // A page typed in the box must refresh the actions just as the commands do.
    scrivi(f->txtPagina, QStringLiteral("1"));
    EXPECT_EQ(abilitati(), QStringLiteral("0011"));

    // A document of one page: nowhere to go.
    SuperficieStampa una;
    una.avviaDocumento();
    una.testo(QStringLiteral("Sola"));
    una.terminaDocumento();
    f->prepara(una);
    EXPECT_EQ(f->txtPagine->text(), QStringLiteral("1"));
    EXPECT_EQ(abilitati(), QStringLiteral("0000"));
    // The local surface dies at the end of this test, before TearDown unloads the window, so the
    // window is given the fixture's document again.
    f->prepara(s);
}

struct CasoZoom
{
    const char *nome;
    const char *testo;
    VistaPagine::ModoZoom modo;
    double zoom;          // 0: whatever the window size gives
    const char *mostrato; // nullptr: the resulting percentage
    bool messaggio;
};

// Each case starts from a newly prepared window, so no zoom carries over from the one before.
class ZoomDigitato : public AnteprimaTest, public testing::WithParamInterface<CasoZoom>
{};

TEST_P(ZoomDigitato, ZoomApplicato)
{
    const CasoZoom &c = GetParam();
    scrivi(f->cmbZoom, QString::fromLatin1(c.testo));
    EXPECT_EQ(f->vspAnteprima->modoZoom(), c.modo);
    // The fitting modes give a zoom that varies with the window, so an exact figure is compared
    // only when the case supplies one above 0.
    if (c.zoom > 0) {
        EXPECT_DOUBLE_EQ(f->vspAnteprima->zoom(), c.zoom);
    }
    const QString atteso = c.mostrato ? QString::fromUtf8(c.mostrato)
                                      : frmVelografAnteprima::FormatZoom(f->vspAnteprima->zoom());
    EXPECT_EQ(f->cmbZoom->currentText(), atteso);
    EXPECT_EQ(avvisi.contiene(QStringLiteral("Valore non consentito.")), c.messaggio);
    EXPECT_TRUE(stampe.isEmpty());
}

// The comma is the decimal mark: 75,5 becomes 75.5 and is shown as 75,50. Both 0 and abc end in
// whole-page mode, but only abc warns. Mode names are case-sensitive, so the lowercase form is
// refused. Two-page mode keeps its name in the box, while Larghezza is replaced by the resulting
// percentage.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    ZoomDigitato,
    testing::Values(CasoZoom{"Percentuale", "150", VistaPagine::Libero, 150, "150,00", false},
                    CasoZoom{"ConVirgola", "75,5", VistaPagine::Libero, 75.5, "75,50", false},
                    CasoZoom{"Zero", "0", VistaPagine::PaginaIntera, 0, nullptr, false},
                    CasoZoom{"Lettere", "abc", VistaPagine::PaginaIntera, 0, nullptr, true},
                    CasoZoom{"DuePagine", "Due pagine", VistaPagine::DuePagine, 0, "Due pagine", false},
                    CasoZoom{"DuePagineMinuscolo", "due pagine", VistaPagine::PaginaIntera, 0, nullptr, true},
                    CasoZoom{"Larghezza", "Larghezza", VistaPagine::Larghezza, 0, nullptr, false}),
    [](const auto &i) { return std::string(i.param.nome); });

// Hiding the window while a box has the focus commits nothing later: the print object may
// have ended its document by then, and a hidden window shows no message.
TEST_F(AnteprimaTest, NascostaConUnCampoAttivoNonAvvisaDopo)
{
    // The casts give the braced list a single element type, which its deduction needs.
    for (QWidget *campo : {static_cast<QWidget *>(f->txtPagina), static_cast<QWidget *>(f->cmbZoom)}) {
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_H, Qt::ControlModifier); // mnuChiudi
        EXPECT_FALSE(f->isVisible());
        // With the document cancelled, a commit arriving late would have no pages to work on. The
        // second round starts with it already cancelled.
        s.annullaDocumento();
        // Runs the event loop briefly so that anything queued by the hiding can happen before the
        // messages are checked.
        QTest::qWait(20);
        EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    }
}

// Over a small calling window the preview keeps the caller's place but grows, within the
// screen, until every command of its bar shows; without a caller it takes the screen.
TEST_F(AnteprimaTest, SopraUnaFinestraPiccolaLaBarraIntera)
{
    // SetUp has already shown the window; it is hidden so that it can be placed before being shown
    // again.
    f->hide();
    QWidget chiamante;
    chiamante.setGeometry(40, 40, 420, 300);
    chiamante.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chiamante));
    f->posizionaSu(&chiamante);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    QTest::qWait(50);
    const QRect area = chiamante.screen()->availableGeometry();
    QToolBar *barra = f->tlbStandard;
    // Only the width grows: the caller is 420 by 300, so the preview must be wider than 420 and
    // stay 300 high.
    EXPECT_GT(f->width(), chiamante.width());
    EXPECT_EQ(f->height(), chiamante.height());
    EXPECT_LE(f->width(), area.width());
    // When the screen caps the width, some buttons may not fit and the place may shift, so these
    // checks apply only below that limit.
    if (f->width() < area.width()) {
        // Not held by the screen: the caller's place, every command shown.
        EXPECT_EQ(f->geometry().topLeft(), chiamante.mapToGlobal(QPoint(0, 0)));
        for (QAction *a : barra->actions())
            if (a->isVisible() && !a->isSeparator()) {
                QWidget *pulsante = barra->widgetForAction(a);
                EXPECT_TRUE(pulsante && pulsante->isVisible()) << a->objectName().toStdString();
            }
    }
    f->hide();
    f->posizionaSu(nullptr);
    EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
}

// Ctrl+H and the close box only hide the window, leaving the instance loaded, whereas Escape
// unloads it. In both outcomes the document keeps its three pages. Nothing may use f after the
// Escape.
TEST_F(AnteprimaTest, ChiudiNascondeEscScarica)
{
    QTest::keyClick(f->vspAnteprima, Qt::Key_H, Qt::ControlModifier); // mnuChiudi
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(frmVelografAnteprima::caricata());
    EXPECT_EQ(s.pagine(), 3);

    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->close(); // the close box
    EXPECT_TRUE(frmVelografAnteprima::caricata());

    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    QTest::keyClick(f->vspAnteprima, Qt::Key_Escape);
    EXPECT_FALSE(frmVelografAnteprima::caricata());
    EXPECT_EQ(s.pagine(), 3);
}

} // namespace

#include "printing/frmVelografReport.h"

namespace {

// The report preview: the same commands, no two-page view, whole-number zooms.
TEST(AnteprimaReport, ZoomSenzaDuePagineEInteri)
{
    AvvisiScriptati avvisi;
    SuperficieStampa s;
    s.avviaDocumento();
    s.x = 1000;
    s.y = 1000;
    s.testo(QStringLiteral("Riga"));
    s.terminaDocumento();
    // Declared last and therefore destroyed first, while the surface it was prepared from still
    // exists.
    frmVelografReport f;
    f.prepara(s);
    f.resize(900, 700);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(f.objectName(), QStringLiteral("frmVelografReport"));
    EXPECT_EQ(f.vspAnteprima->objectName(), QStringLiteral("arAnteprima"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Anteprima di stampa"));
    // One fewer than in the page preview, which lists eleven: the two-page entry is absent.
    ASSERT_EQ(f.cmbZoom->count(), 10);
    EXPECT_EQ(f.cmbZoom->findText(QStringLiteral("Due pagine")), -1);

    auto scrivi = [&](const QString &t) {
        f.cmbZoom->setFocus();
        QTest::keyClick(f.cmbZoom, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(f.cmbZoom, Qt::Key_Delete);
        QTest::keyClicks(f.cmbZoom, t);
        QTest::keyClick(f.cmbZoom, Qt::Key_Return);
    };
    scrivi(QStringLiteral("62,5"));
    EXPECT_EQ(f.cmbZoom->currentText(), QStringLiteral("62,50"));
    // The box keeps the typed 62,50, but the viewer works with 62: the fraction is dropped.
    EXPECT_EQ(f.vspAnteprima->zoom(), 62);
    scrivi(QStringLiteral("75"));
    EXPECT_EQ(f.vspAnteprima->zoom(), 75);
    // Without that entry in the list the words count as invalid text, so they warn and end in
    // whole-page mode. The exact list of one message also proves that the two earlier zooms raised
    // none.
    scrivi(QStringLiteral("Due pagine"));
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Valore non consentito.")});
    EXPECT_EQ(f.vspAnteprima->modoZoom(), VistaPagine::PaginaIntera);
    // The viewer's zoom is read back as a whole number.
    EXPECT_TRUE(f.cmbZoom->currentText().endsWith(QStringLiteral(",00"))) << f.cmbZoom->currentText().toStdString();
    // Leaving the report window never unloads the shared page preview.
    EXPECT_FALSE(frmVelografAnteprima::caricata());
}

} // namespace
