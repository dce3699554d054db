#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"

#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(PosizionaFormMDI, FiglieInCascataIgnorandoLeRidotte)
{
    QMdiArea area;
    area.resize(900, 600);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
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
    seconda->showMinimized();
    QMdiSubWindow *terza = nuova(QStringLiteral("frmTerza"));
    EXPECT_EQ(terza->pos(), QPoint(345 / TwipsPerPixel, 345 / TwipsPerPixel));
    EXPECT_TRUE(IsFormCaricata(QStringLiteral("FRMTERZA")));
    EXPECT_FALSE(IsFormCaricata(QStringLiteral("frmQuarta")));
}

// A dialog opened by a dialog is centred on it on the screen, not placed by the opener's
// inner coordinates; a dialog without an opener is centred on the main window.
TEST(CentraForm, SulPrincipaleOSullaFinestraCheApre)
{
    QMainWindow principale;
    principale.setGeometry(120, 60, 600, 500);
    principale.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principale));
    const QPoint centro = principale.frameGeometry().center();

    QDialog utenti;
    utenti.resize(300, 260);
    CentraForm(&utenti);
    EXPECT_LE((utenti.frameGeometry().center() - centro).manhattanLength(), 2);
    utenti.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&utenti));

    QDialog editor(&utenti);
    editor.resize(200, 120);
    CentraForm(&editor);
    EXPECT_LE((editor.frameGeometry().center() - utenti.frameGeometry().center()).manhattanLength(), 2);
}

} // namespace
