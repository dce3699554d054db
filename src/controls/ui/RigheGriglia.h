#pragma once

#include <QAbstractItemView>
#include <QFont>
#include <QHeaderView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTableWidget>

#include <functional>
#include <optional>

// The row grids of the windows of a record with rows (bills, orders, contracts): typed rows shown one per grid row, selected whole;
// the row buttons act on the first selected row. The grid only shows: the rows are the list.
template<class R>
class RigheGriglia
{
public:
    struct Colonna
    {
        QString titolo;
        int larghezza;
        Qt::Alignment allineamento;
    };

    RigheGriglia(QList<Colonna> colonne, std::function<QStringList(const R &)> testi)
        : m_colonne(std::move(colonne))
        , m_testi(std::move(testi))
    {}

    // The grid of the form, once it is set up.
    void collega(QTableWidget *griglia)
    {
        m_g = griglia;
        m_g->setColumnCount(int(m_colonne.size()));
        QStringList titoli;
        for (const Colonna &c : m_colonne)
            titoli << c.titolo;
        m_g->setHorizontalHeaderLabels(titoli);
        QFont f(QStringLiteral("Liberation Sans Narrow"));
        f.setPointSizeF(m_g->font().pointSizeF());
        m_g->setFont(f);
        // A heading is never cut: a column is at least as wide as its heading needs.
        for (int i = 0; i < m_colonne.size(); ++i)
            m_g->setColumnWidth(i, qMax(m_colonne.at(i).larghezza, m_g->horizontalHeader()->sectionSizeHint(i)));
        m_g->verticalHeader()->setVisible(false);
        m_g->verticalHeader()->setDefaultSectionSize(22);
        m_g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_g->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }

    const QList<R> &righe() const { return m_righe; }
    int conta() const { return int(m_righe.size()); }
    void imposta(const QList<R> &righe)
    {
        m_g->clearSelection();
        m_g->setRowCount(0);
        m_righe.clear();
        for (const R &r : righe) {
            m_righe << r;
            m_g->insertRow(m_g->rowCount());
            scrivi(m_g->rowCount() - 1, r);
        }
    }
    void svuota() { imposta({}); }

    // The first selected row, -1 when none.
    int selezionata() const
    {
        int prima = -1;
        for (const QModelIndex &i : m_g->selectionModel()->selectedRows())
            if (prima < 0 || i.row() < prima)
                prima = i.row();
        return prima;
    }

    // Before the selected row when it is not the last, else at the end; the new row is then
    // the only one selected.
    int inserisci(const R &r)
    {
        const int sel = selezionata();
        const int pos = sel >= 0 && sel < conta() - 1 ? sel : conta();
        m_righe.insert(pos, r);
        m_g->insertRow(pos);
        scrivi(pos, r);
        selezionaSolo(pos);
        return pos;
    }
    // In place of the selected row; false when none is selected.
    bool sostituisci(const R &r)
    {
        const int sel = selezionata();
        if (sel < 0)
            return false;
        m_righe[sel] = r;
        scrivi(sel, r);
        selezionaSolo(sel);
        return true;
    }
    // The selected row (the one taking its place is then selected), or the last; false when
    // the grid is empty.
    bool cancella()
    {
        if (m_righe.isEmpty())
            return false;
        const int sel = selezionata();
        const int r = sel >= 0 ? sel : conta() - 1;
        m_righe.removeAt(r);
        m_g->removeRow(r);
        m_g->clearSelection();
        if (sel >= 0 && r < conta())
            selezionaSolo(r);
        return true;
    }
    // The row a double click copies (the one clicked), when a row is selected.
    std::optional<R> daCopiare(int riga) const
    {
        if (selezionata() < 0 || riga < 0 || riga >= conta())
            return std::nullopt;
        return m_righe.at(riga);
    }

private:
    void scrivi(int riga, const R &r)
    {
        const QStringList t = m_testi(r);
        for (int c = 0; c < m_colonne.size(); ++c) {
            auto *it = new QTableWidgetItem(t.value(c));
            it->setTextAlignment(m_colonne.at(c).allineamento);
            m_g->setItem(riga, c, it);
        }
    }
    void selezionaSolo(int riga)
    {
        m_g->clearSelection();
        m_g->setCurrentCell(riga, 0, QItemSelectionModel::NoUpdate);
        m_g->selectRow(riga);
        m_g->scrollToItem(m_g->item(riga, 0));
    }

    QTableWidget *m_g = nullptr;
    QList<Colonna> m_colonne;
    std::function<QStringList(const R &)> m_testi;
    QList<R> m_righe;
};
