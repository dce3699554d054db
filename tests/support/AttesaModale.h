#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Widget tests of code that waits in a modal exec(): runs `azione` on the modal window of the
// given object name as soon as it is the active modal widget. The polling ends with the
// context object, so a test never acts on the next test's windows.
inline void quandoAppare(QObject *contesto,
                         const QString &nome,
                         std::function<void(QWidget *)> azione,
                         int tentativi = 200)
{
    QTimer::singleShot(20, contesto, [=] {
        QWidget *m = QApplication::activeModalWidget();
        if (m && m->objectName() == nome) {
            azione(m);
            return;
        }
        if (tentativi > 0)
            quandoAppare(contesto, nome, azione, tentativi - 1);
    });
}
