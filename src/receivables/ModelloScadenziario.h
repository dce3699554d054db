#pragma once

#include "receivables/RegistroScadenze.h"

#include <QAbstractTableModel>
#include <QHash>

// The due-date manager's grid: one typed row per instalment, found by its number (never by the
// text of a cell), with the seventeen columns of the register's list.
class ModelloScadenziario final : public QAbstractTableModel
{
public:
    explicit ModelloScadenziario(QObject *parent = nullptr);

    static constexpr int Colonne = 17;
    static constexpr int ColonnaNumero = 15;

    void imposta(QList<RigaScadenziario> righe, QHash<QString, DatiValuta> valute);
    const QList<RigaScadenziario> &righe() const { return m_righe; }
    // The row of the instalment, -1 when the grid does not hold it.
    int riga(qint32 numero) const;
    // Rewrites the instalment's row, or appends it; its row index.
    int inserisci(const RigaScadenziario &r);
    void rimuovi(qint32 numero);

    int rowCount(const QModelIndex &p = {}) const override;
    int columnCount(const QModelIndex &p = {}) const override;
    QVariant headerData(int sezione, Qt::Orientation o, int ruolo) const override;
    QVariant data(const QModelIndex &i, int ruolo) const override;

    // A cell's text as the grid shows it.
    QString testo(int riga, int colonna) const;

private:
    void indicizza();

    QList<RigaScadenziario> m_righe;
    QHash<qint32, int> m_indice;
    QHash<QString, DatiValuta> m_valute;
};
