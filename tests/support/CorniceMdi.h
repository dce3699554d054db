#pragma once

#include "controls/ui/PrecedenzaAcceleratore.h"
#include "core/ui/FinestreCollegate.h"
#include "support/Finestre.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>

// A main window as the program's: the menu bar's letters ("&Archivi", "&Magazzino", ...) that
// the child windows' buttons and pages meet, and an MDI area for the window under test.
struct CorniceMdi
{
    QMainWindow principale;
    QMdiArea *area = new QMdiArea;

    CorniceMdi()
    {
        principale.setCentralWidget(area);
        for (const char *t :
             {"&Archivi", "&Ordini", "&Magazzino", "&Vendite", "&Distinte basi", "&Servizi", "&Finestre"})
            principale.menuBar()->addMenu(QString::fromUtf8(t))->addAction(QStringLiteral("Voce"));
        principale.resize(1366, 768);
        PrecedenzaLettereFinestre(&principale);
    }
    ~CorniceMdi() { chiudiMenu(); }

    // The window as a child of the area, active.
    void mostraFiglia(QWidget *finestra)
    {
        mostra(&principale);
        MostraFinestraMDI(finestra, area);
    }
    // The captions (without "&") of the bar's menus now open.
    QStringList menuAperti() const
    {
        QStringList aperti;
        for (QAction *a : principale.menuBar()->actions())
            if (a->menu() && a->menu()->isVisible())
                aperti << a->text().remove(QLatin1Char('&'));
        return aperti;
    }
    void chiudiMenu()
    {
        for (QAction *a : principale.menuBar()->actions())
            if (a->menu())
                a->menu()->hide();
    }
};
