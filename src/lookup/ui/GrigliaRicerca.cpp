#include "lookup/ui/GrigliaRicerca.h"

#include <QFocusEvent>

void GrigliaRicerca::focusInEvent(QFocusEvent *e)
{
    // The view's own handler would make the first cell current.
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
}
