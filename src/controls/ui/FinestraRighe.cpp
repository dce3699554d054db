/*
 * Gives record windows two services: `segnaModifiche` connects each kind of input field to one
 * "changed" callback, and `preparaGriglia` attaches a model to the rows' grid and sets its look
 * and mouse handling. Connections use the window as context, so they end with it.
 */
#include "controls/ui/FinestraRighe.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/ui/ControlliForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

namespace FinestraRighe {

void segnaModifiche(QWidget *finestra, const std::function<void()> &segna, const QList<QWidget *> &esclusi)
{
    for (QWidget *w : controlliForm(finestra)) {
        if (esclusi.contains(w))
            continue;
        // `textEdited`, like `activated` and `clicked` below, is emitted for the user's action and
        // not for `setText`, `setCurrentIndex` or `setChecked`, so filling such fields from a
        // record does not call `segna`.
        if (auto *t = qobject_cast<QLineEdit *>(w))
            QObject::connect(t, &QLineEdit::textEdited, finestra, segna);
        // A number or a date the window writes is no change of the user's: only one changed
        // while its box has the focus counts, and a number only when its value moves.
        else if (auto *b = qobject_cast<BoxNumerico *>(w))
            QObject::connect(b, &BoxNumerico::ValoreCambiato, finestra, [b, segna] {
                if (b->casella()->hasFocus())
                    segna();
            });
        else if (auto *d = qobject_cast<TextBoxDate *>(w))
            QObject::connect(d, &TextBoxDate::ValoreCambiato, finestra, [d, segna] {
                if (d->casella()->hasFocus())
                    segna();
            });
        else if (auto *c = qobject_cast<QComboBox *>(w))
            QObject::connect(c, &QComboBox::activated, finestra, segna);
        else if (auto *k = qobject_cast<QCheckBox *>(w))
            QObject::connect(k, &QCheckBox::clicked, finestra, segna);
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            QObject::connect(p, &QPlainTextEdit::textChanged, finestra, segna);
    }
}

void preparaGriglia(QWidget *finestra,
                    QTableView *griglia,
                    QAbstractItemModel *modello,
                    const std::function<int(int colonna)> &larghezza,
                    const std::function<void(int riga)> &doppioClic,
                    const std::function<void(const QPoint &)> &menu)
{
    // The model comes first: the header has no columns to hide or size until it is set.
    griglia->setModel(modello);
    griglia->setFont(QFont(QStringLiteral("Arial Narrow"), finestra->font().pointSize()));
    griglia->verticalHeader()->hide();
    // Measured after `setFont`, so the row height follows the narrow face: a font 15 pixels high
    // gives rows of 19.
    griglia->verticalHeader()->setDefaultSectionSize(griglia->fontMetrics().height() + 4);
    // Columns start almost closed where the rows hold little: the user widens them.
    griglia->horizontalHeader()->setMinimumSectionSize(2);
    // Only the columns the model has now are treated. A width of 0 hides the column, 1440 twips
    // make it one inch wide, and a negative value leaves it shown at its default width.
    for (int c = 0; c < modello->columnCount(); ++c) {
        const int l = larghezza(c);
        griglia->setColumnHidden(c, l == 0);
        if (l > 0)
            griglia->setColumnWidth(c, daTwips(l));
    }
    griglia->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(griglia, &QTableView::doubleClicked, finestra, [doppioClic](const QModelIndex &i) {
        doppioClic(i.row());
    });
    // The point `menu` receives is in the coordinates of the grid's viewport and must be mapped
    // from there to the screen.
    QObject::connect(griglia, &QTableView::customContextMenuRequested, finestra, menu);
}

} // namespace FinestraRighe
