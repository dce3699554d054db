#pragma once

#include <QAbstractTableModel>
#include <QList>

#include <span>

class QTableView;
class QWidget;

// A list grid's column as the layout gives it: caption, width in twips, text on the left
// (centred otherwise).
struct ColonnaGriglia
{
    const char *titolo;
    int twips;
    bool sinistra;
};

// The rows of a list grid under a table of columns: the count, the captions and the alignment
// come from the table; the subclass says what each cell shows.
template<typename Riga>
class ModelloGriglia : public QAbstractTableModel
{
public:
    ModelloGriglia(std::span<const ColonnaGriglia> colonne, QObject *parent)
        : QAbstractTableModel(parent)
        , m_colonne(colonne)
    {}

    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_righe.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_colonne.size()); }
    QVariant headerData(int s, Qt::Orientation o, int ruolo) const override
    {
        if (o == Qt::Horizontal && ruolo == Qt::DisplayRole && s >= 0 && s < columnCount())
            return QString::fromUtf8(m_colonne[s].titolo);
        return {};
    }

    void carica(QList<Riga> righe)
    {
        beginResetModel();
        m_righe = std::move(righe);
        endResetModel();
    }
    const QList<Riga> &righe() const { return m_righe; }

protected:
    QVariant allineamento(int colonna) const
    {
        return QVariant::fromValue(m_colonne[colonna].sinistra ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    }

    QList<Riga> m_righe;

private:
    std::span<const ColonnaGriglia> m_colonne;
};

// The grid of a list: the model, the window's font size in a narrow face, no row numbers, each
// column as wide as the layout says and never narrower than its caption.
void preparaGrigliaColonne(QWidget *finestra,
                           QTableView *griglia,
                           QAbstractItemModel *modello,
                           std::span<const ColonnaGriglia> colonne);
