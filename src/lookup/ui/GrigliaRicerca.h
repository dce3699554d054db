#pragma once

#include <QTableView>

// The result grid opens with no current row, the header row being current: Enter before
// moving chooses nothing, the first arrow key goes to the first record.
class GrigliaRicerca final : public QTableView
{
    Q_OBJECT
public:
    using QTableView::QTableView;

protected:
    void focusInEvent(QFocusEvent *e) override;
};
