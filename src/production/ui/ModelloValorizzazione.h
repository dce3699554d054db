#pragma once

#include "production/ValorizzazioneDiba.h"

#include <QAbstractTableModel>
#include <QList>

// The valued explosion as the valuation grids show it, one line per row in explosion order:
// thirteen columns, or twelve without the mark-up ("% Ric.", column 6) for the semi-finished
// cost window.
class ModelloValorizzazione final : public QAbstractTableModel
{
public:
    explicit ModelloValorizzazione(QObject *parent, bool conRicarico = true)
        : QAbstractTableModel(parent)
        , m_conRicarico(conRicarico)
    {}

    QList<RigaValorizzazione> righe;

    void imposta(QList<RigaValorizzazione> r);
    int rowCount(const QModelIndex &p = {}) const override;
    int columnCount(const QModelIndex &p = {}) const override;
    QVariant headerData(int s, Qt::Orientation o, int ruolo) const override;
    QVariant data(const QModelIndex &i, int ruolo) const override;

private:
    // The column of the thirteen this one shows.
    int colonna(int c) const { return m_conRicarico || c < 6 ? c : c + 1; }

    bool m_conRicarico;
};
