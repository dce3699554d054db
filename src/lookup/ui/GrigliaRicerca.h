#pragma once

#include <QElapsedTimer>
#include <QTableView>

// The result grid opens with no current row, the header row being current: Enter before
// moving chooses nothing, the first arrow key goes to the first record. Typing moves to the
// first row whose sorted column begins with the letters typed in quick succession.
class GrigliaRicerca final : public QTableView
{
    Q_OBJECT
public:
    using QTableView::QTableView;

    void keyboardSearch(const QString &search) override;

protected:
    void focusInEvent(QFocusEvent *e) override;

private:
    QString m_digitato;
    QElapsedTimer m_ultimoTasto;
};
