#pragma once

#include <QList>

#include <functional>

class QAbstractItemModel;
class QPoint;
class QTableView;
class QWidget;

// What the windows of a record with rows (sales documents, stock movements) share.
namespace FinestraRighe {

// Every change the user makes in a field of the window calls `segna`: typed text, a number or a date changed in its
// box, a list item chosen, a box ticked; what the window writes into its fields, and the `esclusi` fields, change
// nothing.
void segnaModifiche(QWidget *finestra, const std::function<void()> &segna, const QList<QWidget *> &esclusi = {});

// The grid of the rows: the window's font size in a narrow face, no row numbers, each column as wide as `larghezza` gives in twips (0 hides
// it); a double click loads the row for a change, the right button opens the grid's menu.
void preparaGriglia(QWidget *finestra,
                    QTableView *griglia,
                    QAbstractItemModel *modello,
                    const std::function<int(int colonna)> &larghezza,
                    const std::function<void(int riga)> &doppioClic,
                    const std::function<void(const QPoint &)> &menu);

} // namespace FinestraRighe
