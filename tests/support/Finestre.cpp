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
