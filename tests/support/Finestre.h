#pragma once

#include <QLineEdit>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

// Windows of the widget tests.

// Shows a window and waits until it is active. On a real display without a window manager
// (Xvfb) a window may never become active: there, shown on screen is enough.
void mostra(QWidget *w);

// A new window of class T built from the arguments, shown and active; the test owns it, so it
// goes when the test's scope ends even if the window would delete itself on closing.
template<class T, class... Argomenti>
std::unique_ptr<T> apri(Argomenti &&...argomenti)
{
    auto w = std::make_unique<T>(std::forward<Argomenti>(argomenti)...);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    mostra(w.get());
    return w;
}

// A new window of class T for a fixture that deletes the program's windows when the test ends
// (a window may close and delete itself while the test runs): the properties its opener sets
// ({{"TipoForm", "F"}}) are set first, then it is shown and active.
template<class T>
T *apriFinestra(const QVariantMap &proprieta = {})
{
    auto *w = new T;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    for (auto it = proprieta.cbegin(); it != proprieta.cend(); ++it)
        w->setProperty(it.key().toUtf8().constData(), it.value());
    mostra(w);
    return w;
}

// The program's windows a test left open deleted, with the other top-level windows `anche`
// picks (a list a window opens as a window of its own).
void ChiudiFinestreProgramma(const std::function<bool(QWidget *)> &anche = {});

// The control of class T named `nome` inside a window; a missing one fails the test.
template<class T = QLineEdit>
T *campo(const QWidget *finestra, const char *nome)
{
    auto *c = finestra->findChild<T *>(QString::fromUtf8(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

// Types a code into a field as the user does (the focus, the old text selected, the keys) and
// leaves it with Tab, so the field's checks on leaving run.
void digitaCodice(QLineEdit *campo, const QString &codice);

// The lookup list ("frmLookup") that comes up next: its first row chosen with Enter.
void primaRigaDelLookup();

// Types into a field of any page of the window, then leaves it with Tab.
void scrivi(const QWidget *finestra, const char *nome, const QString &testo);

// Esc pressed in each control of a window that takes the focus, each time in a new window made
// by `crea` (shown, inside an MDI area when `area` is given): the names of the controls where
// the window, or its MDI frame, stayed on screen.
QStringList campiDoveEscNonChiude(const std::function<QWidget *()> &crea, bool area = false);
