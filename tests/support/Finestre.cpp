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
