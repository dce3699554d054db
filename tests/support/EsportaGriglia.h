#pragma once

#include "support/AttesaModale.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

// A grid's rows exported through its context menu's "mnuExportCSV" at `punto` (in the viewport),
// the file dialog answered with `csv`: the file is then there.
inline void esportaGrigliaInCsv(QAbstractItemView *g, const QPoint &punto, const QString &csv)
{
    quandoAppare<QFileDialog>([&csv](QFileDialog *d) {
        auto *nome = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nome, nullptr);
        nome->setText(csv);
        QTest::keyClick(nome, Qt::Key_Return);
    });
    QTimer::singleShot(0, [] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction *a : menu->actions())
            if (a->objectName() == QLatin1String("mnuExportCSV"))
                menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent e(QContextMenuEvent::Mouse, punto, g->viewport()->mapToGlobal(punto));
    QApplication::sendEvent(g->viewport(), &e);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFile::exists(csv));
}
