#include "support/Finestre.h"

#include <QApplication>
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

void scrivi(const QWidget *finestra, const char *nome, const QString &testo)
{
    QLineEdit *c = campo(finestra, nome);
    if (!c)
        return;
    c->setFocus(Qt::OtherFocusReason);
    c->selectAll();
    QTest::keyClicks(c, testo);
    QTest::keyClick(c, Qt::Key_Tab);
}
