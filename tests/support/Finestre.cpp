/*
 * Drives widgets as a user would, with focus changes and key presses, after mostra has brought
 * their window up. The typing helpers all go through digitaCodice. The Esc check works in two
 * passes: one window supplies the names of the controls, then each name is tried in a new window.
 * Names carry over between the passes because the first window's widgets are deleted with it.
 */
#include "support/Finestre.h"

#include "support/AttesaModale.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

void mostra(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    if (QGuiApplication::platformName() == u"offscreen") {
        ASSERT_TRUE(QTest::qWaitForWindowActive(w)) << w->objectName().toStdString();
        return;
    }
    if (!QTest::qWaitForWindowActive(w, 2000))
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << w->objectName().toStdString();
}

void ChiudiFinestreProgramma(const std::function<bool(QWidget *)> &anche)
{
    // Deleting one window may delete another in the list; its QPointer then turns null, and
    // deleting null does nothing.
    QList<QPointer<QWidget>> finestre;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->property("finestraCorvella").toBool() || (anche && anche(w)))
            finestre << w;
    for (const auto &w : finestre)
        delete w.data();
}

void primaRigaDelLookup()
{
    quandoAppare(QStringLiteral("frmLookup"), [](QWidget *l) {
        auto *g = l->findChild<QTableView *>(QStringLiteral("vsGriglia"));
        ASSERT_NE(g, nullptr);
        g->setFocus(Qt::OtherFocusReason);
        g->selectRow(0);
        QTest::keyClick(g, Qt::Key_Return);
    });
}

void scrivi(const QWidget *finestra, const char *nome, const QString &testo)
{
    // campo has already failed the test when the field is missing, so here the typing is just
    // skipped.
    if (QLineEdit *c = campo(finestra, nome))
        digitaCodice(c, testo);
}

void digitaCodice(QLineEdit *campo, const QString &codice)
{
    ASSERT_NE(campo, nullptr);
    campo->setFocus(Qt::OtherFocusReason);
    campo->selectAll();
    QTest::keyClicks(campo, codice);
    QTest::keyClick(campo, Qt::Key_Tab);
}

namespace {

void aggiungiVisibili(QWidget *finestra, QStringList &nomi)
{
    // Controls with a focus proxy are left out because the focus goes to another widget. A
    // repeated name is kept once, since the second pass finds controls by name.
    for (QWidget *w : finestra->findChildren<QWidget *>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_") && w->isVisible() && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !nomi.contains(w->objectName()))
            nomi << w->objectName();
}

// The controls of every tab page, each page brought forward in turn.
QStringList controlliConFuoco(QWidget *finestra)
{
    QStringList nomi;
    aggiungiVisibili(finestra, nomi);
    for (QTabWidget *t : finestra->findChildren<QTabWidget *>())
        for (int i = 0; i < t->count(); ++i) {
            t->setCurrentIndex(i);
            aggiungiVisibili(finestra, nomi);
        }
    return nomi;
}

void mostraPaginaDi(QWidget *c, QWidget *finestra)
{
    // QTabWidget holds its pages in an inner QStackedWidget, so a page is the ancestor whose
    // parent is that stack. The climb goes on up to the window, so with nested tabs each level is
    // switched.
    for (QWidget *w = c; w && w != finestra; w = w->parentWidget())
        if (auto *pila = qobject_cast<QStackedWidget *>(w->parentWidget()))
            if (auto *t = qobject_cast<QTabWidget *>(pila->parentWidget()))
                t->setCurrentWidget(w);
}

} // namespace

QStringList campiDoveEscNonChiude(const std::function<QWidget *()> &crea, bool area)
{
    QStringList nomi;
    {
        QPointer<QWidget> w = crea();
        mostra(w);
        nomi = controlliConFuoco(w);
        delete w;
    }
    // Without this, a window with no control found would give an empty result and look like a
    // success.
    EXPECT_FALSE(nomi.isEmpty());
    QStringList restano;
    for (const QString &nome : nomi) {
        std::unique_ptr<QMdiArea> mdi;
        // Esc may close and delete the window, so both pointers must notice its end.
        QPointer<QWidget> w = crea();
        QPointer<QWidget> cornice = w;
        if (area) {
            mdi = std::make_unique<QMdiArea>();
            cornice = mdi->addSubWindow(w);
            mostra(mdi.get());
            cornice->show();
        } else {
            mostra(w);
        }
        QWidget *c = w ? w->findChild<QWidget *>(nome) : nullptr;
        if (c)
            mostraPaginaDi(c, w);
        // A control that is missing, hidden or disabled in the new window is passed over, not
        // reported.
        if (c && c->isVisible() && c->isEnabled()) {
            c->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : c, Qt::Key_Escape);
            QApplication::processEvents();
            // A null cornice means the window was deleted, which counts as closed.
            if (cornice && cornice->isVisible())
                restano << nome;
        }
        // The area owns the frame and the window inside it, so deleting it is enough.
        if (mdi)
            mdi.reset();
        else
            delete w;
    }
    return restano;
}
