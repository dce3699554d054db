/*
 * Adds search by typing to the result grid and keeps focus from choosing a cell. Keys typed in
 * quick succession build one prefix, which the model looks for in its sorted column.
 */
#include "lookup/ui/GrigliaRicerca.h"

#include "core/Avvisi.h"
#include "lookup/ModelloRicerca.h"

#include <QApplication>
#include <QFocusEvent>

void GrigliaRicerca::focusInEvent(QFocusEvent *e)
{
    // The view's own handler would make the first cell current.
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
}

void GrigliaRicerca::keyboardSearch(const QString &search)
{
    auto *modello = qobject_cast<ModelloRicerca *>(model());
    if (!modello) {
        QTableView::keyboardSearch(search);
        return;
    }
    if (search.isEmpty())
        return;
    // After a pause longer than the system's typing interval a new prefix starts: "r" then "o" in
    // quick succession looks for "ro", but for "o" alone after a pause.
    if (!m_ultimoTasto.isValid() || m_ultimoTasto.elapsed() > QApplication::keyboardInputInterval())
        m_digitato.clear();
    m_ultimoTasto.start();
    m_digitato += search;
    const int colonna = modello->colonnaOrdine();
    const int riga = modello->primaRigaCheIniziaCon(colonna, m_digitato);
    if (riga < 0) {
        avvisi().beep();
        return;
    }
    // The current column is kept when there is one, so a search moves only the row.
    const QModelIndex dove = modello->index(riga, currentIndex().isValid() ? currentIndex().column() : colonna);
    setCurrentIndex(dove);
    scrollTo(dove, QAbstractItemView::PositionAtCenter);
}
