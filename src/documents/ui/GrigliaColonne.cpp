/*
 * Sets up a table view for a list: its model, a narrow font at the window's size, row height and
 * column widths.
 */
#include "documents/ui/GrigliaColonne.h"

#include "controls/ui/StatiForm.h"

#include <QHeaderView>
#include <QTableView>

void preparaGrigliaColonne(QWidget *finestra,
                           QTableView *griglia,
                           QAbstractItemModel *modello,
                           std::span<const ColonnaGriglia> colonne)
{
    // The model goes in first because the column widths apply to its sections; colonne needs an
    // entry for each model column.
    griglia->setModel(modello);
    griglia->setFont(QFont(QStringLiteral("Arial Narrow"), finestra->font().pointSize()));
    griglia->verticalHeader()->hide();
    griglia->verticalHeader()->setDefaultSectionSize(griglia->fontMetrics().height() + 4);
    for (int c = 0; c < modello->columnCount(); ++c)
        griglia->setColumnWidth(c, qMax(daTwips(colonne[c].twips), griglia->horizontalHeader()->sectionSizeHint(c)));
}
