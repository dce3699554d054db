#pragma once

#include "controls/ui/TrascinamentoRighe.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// The row grid of a document or movement window driven as the user drives it: its menu from
// the right button, and the drop of another window's rows on it.

// The right button on the window's grid, then the menu entry chosen with the keys (`w` a
// window pointer, plain or guarded).
template<class P>
void voceMenuGriglia(const P &w, int giu)
{
    QWidget *vista = w->griglia()->viewport();
    bool scelto = false;
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), QStringLiteral("Opzioni corpo documento"));
        for (int i = 0; i < giu; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        scelto = true;
    });
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(10, 10), vista->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(vista, &e);
    QCoreApplication::processEvents();
    EXPECT_TRUE(scelto);
}

// The drop of the source window's grid on the destination's, as a drag ends.
template<class P>
void rilascia(QWidget *sorgente, const P &destinazione)
{
    DatiTrascinamentoRighe dati(sorgente);
    QWidget *vista = destinazione->griglia()->viewport();
    // The drag enters the grid first: a drop goes only to the widget that took the entry.
    QDragEnterEvent entra(QPoint(20, 20), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vista, &entra);
    QDropEvent e(QPointF(20, 20), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vista, &e);
    QCoreApplication::processEvents();
}
