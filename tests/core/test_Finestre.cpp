/*
 * Opens real Qt windows and checks where PosizionaFormMDI, MostraContenutoIntero and CentraForm
 * put them and how large they become. Each test waits for its outer window to be exposed before
 * measuring, because sizes and frames are not settled earlier. The MDI positions are reckoned in
 * twips and divided by TwipsPerPixel for comparison with Qt's pixels.
 */
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"

#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(PosizionaFormMDI, FiglieInCascataIgnorandoLeRidotte)
{
    QMdiArea area;
    area.resize(900, 600);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    // The name is set before the window is placed, and IsFormCaricata is later asked for it in
    // another case. The window is shown first and placed after; the area owns it from addSubWindow
    // on.
    auto nuova = [&](const QString &nome) {
        auto *w = new QWidget;
        w->setObjectName(nome);
        QMdiSubWindow *s = area.addSubWindow(w);
        s->show();
        PosizionaFormMDI(w);
        return s;
    };
    QMdiSubWindow *prima = nuova(QStringLiteral("frmPrima"));
    EXPECT_EQ(prima->pos(), QPoint(50 / TwipsPerPixel, 50 / TwipsPerPixel));
    QMdiSubWindow *seconda = nuova(QStringLiteral("frmSeconda"));
    EXPECT_EQ(seconda->pos(), QPoint(350 / TwipsPerPixel, 350 / TwipsPerPixel));
    // A sizable window fills the area up to its margins (twips).
    EXPECT_EQ(seconda->height(), (area.viewport()->height() * TwipsPerPixel - 345 - 1650) / TwipsPerPixel);
    // Minimised, the second window no longer counts, so the third lands one step from the first
    // instead of two.
    seconda->showMinimized();
    QMdiSubWindow *terza = nuova(QStringLiteral("frmTerza"));
    EXPECT_EQ(terza->pos(), QPoint(345 / TwipsPerPixel, 345 / TwipsPerPixel));
    EXPECT_TRUE(IsFormCaricata(QStringLiteral("FRMTERZA")));
    EXPECT_FALSE(IsFormCaricata(QStringLiteral("frmQuarta")));
}

// A window grows until its toolbar shows every command, not only its fields: the last command
// ("Esci") is not left behind the overflow button. Never beyond the work area.
TEST(MostraContenutoIntero, LaBarraInteraNellArea)
{
    for (const int larghezzaArea : {1300, 500}) {
        SCOPED_TRACE(larghezzaArea);
        QMdiArea area;
        area.resize(larghezzaArea, 600);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        auto *barra = new QToolBar(w);
        barra->setObjectName(QStringLiteral("acbControlli"));
        barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        for (int i = 0; i < 12; ++i)
            barra->addAction(QStringLiteral("Comando %1").arg(i));
        QAction *esci = barra->addAction(QStringLiteral("Esci"));
        auto *sfondo = new QScrollArea(w);
        sfondo->setObjectName(QStringLiteral("vsSfondo"));
        sfondo->setWidgetResizable(true);
        auto *campi = new QWidget;
        // Smaller than the 300 by 300 given to the window below, so it is the toolbar that calls
        // for more width.
        campi->setMinimumSize(200, 100);
        sfondo->setWidget(campi);
        l->addWidget(barra);
        l->addWidget(sfondo, 1);
        QMdiSubWindow *s = area.addSubWindow(w);
        s->resize(300, 300);
        s->show();
        // Lets pending layout and resize events run, here and after the call, so that the widths
        // read are the final ones.
        QCoreApplication::processEvents();
        MostraContenutoIntero(w);
        QCoreApplication::processEvents();
        EXPECT_LE(s->width(), area.viewport()->width());
        // The room for the toolbar is the area less the window's frame, which is the difference
        // between s and w. Its wanted width depends on font and style, so the branch is chosen by
        // measuring and not by larghezzaArea.
        if (barra->sizeHint().width() <= area.viewport()->width() - (s->width() - w->width())) {
            EXPECT_GE(barra->width(), barra->sizeHint().width());
            ASSERT_NE(barra->widgetForAction(esci), nullptr);
            EXPECT_TRUE(barra->widgetForAction(esci)->isVisible());
        } else {
            EXPECT_EQ(s->width(), area.viewport()->width());
        }
    }
}

// A dialog opened by a dialog is centred on it on the screen, not placed by the opener's
// inner coordinates; a dialog without an opener is centred on the main window.
TEST(CentraForm, SulPrincipaleOSullaFinestraCheApre)
{
    QMainWindow principale;
    // Away from the corner, so a dialog left at the screen's origin would not pass as centred.
    principale.setGeometry(120, 60, 600, 500);
    principale.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principale));
    const QPoint centro = principale.frameGeometry().center();

    QDialog utenti;
    utenti.resize(300, 260);
    CentraForm(&utenti);
    // Two pixels over both axes together are allowed for halves lost in integer centres.
    EXPECT_LE((utenti.frameGeometry().center() - centro).manhattanLength(), 2);
    utenti.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&utenti));

    // utenti is already exposed here, so its frame on the screen is final when editor is centred
    // on it.
    QDialog editor(&utenti);
    editor.resize(200, 120);
    CentraForm(&editor);
    EXPECT_LE((editor.frameGeometry().center() - utenti.frameGeometry().center()).manhattanLength(), 2);
}

} // namespace
