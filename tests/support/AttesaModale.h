#pragma once

#include <QApplication>
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>

// Widget tests of code that waits in a modal exec(). The action runs once the modal window is
// the active window: keys and shortcuts sent earlier are lost, and the window then waits for
// ever. A window that does not come up within the bound, or is still up that long after the
// action, fails the test and is closed, so that exec() returns and the test ends.
namespace AttesaModale {

inline constexpr int limitePredefinitoMs = 20000;

// The object the waits of the running test hang on; the test runner deletes it when the test
// ends, so a late wait never acts on the next test's windows.
QObject *contestoProva();
// Called by the test runner at the end of every test.
void fineProva();

void attendi(QObject *contesto,
             const QString &descrizione,
             std::function<bool(QWidget *)> riconosci,
             std::function<void(QWidget *)> azione,
             int limiteMs,
             bool obbligatoria = true);

} // namespace AttesaModale

// The modal window named `nome`.
inline void quandoAppare(QObject *contesto,
                         const QString &nome,
                         std::function<void(QWidget *)> azione,
                         int limiteMs = AttesaModale::limitePredefinitoMs)
{
    AttesaModale::attendi(
        contesto, nome, [nome](QWidget *w) { return w->objectName() == nome; }, std::move(azione), limiteMs);
}

inline void quandoAppare(const QString &nome,
                         std::function<void(QWidget *)> azione,
                         int limiteMs = AttesaModale::limitePredefinitoMs)
{
    quandoAppare(AttesaModale::contestoProva(), nome, std::move(azione), limiteMs);
}

// A window that should not come up: the action records it; its absence is no failure.
inline void seAppare(QObject *contesto, const QString &nome, std::function<void(QWidget *)> azione, int limiteMs)
{
    AttesaModale::attendi(
        contesto, nome, [nome](QWidget *w) { return w->objectName() == nome; }, std::move(azione), limiteMs, false);
}

// The modal window of class T.
template<typename T>
void quandoAppare(std::function<void(T *)> azione, int limiteMs = AttesaModale::limitePredefinitoMs)
{
    AttesaModale::attendi(
        AttesaModale::contestoProva(),
        QString::fromLatin1(T::staticMetaObject.className()),
        [](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
        [azione](QWidget *w) { azione(qobject_cast<T *>(w)); },
        limiteMs);
}
