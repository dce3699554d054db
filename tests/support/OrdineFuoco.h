#pragma once

#include <QStringList>
#include <QTabBar>
#include <QWidget>

#include <string>

// The named, visible controls that Tab visits in a window, in the order it visits them ("a, b"):
// the order a user meets the fields in, whatever the window's form says.
inline std::string ordineFuoco(QWidget *finestra)
{
    QStringList nomi;
    QWidget *w = finestra;
    while ((w = w->nextInFocusChain()) != finestra)
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_")
            && !qobject_cast<QTabBar *>(w->parentWidget()) && w->window() == finestra && w->isVisibleTo(finestra))
            nomi << w->objectName();
    return nomi.join(QStringLiteral(", ")).toStdString();
}
