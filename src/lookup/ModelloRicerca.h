#pragma once

#include "lookup/IstruzioneRicerca.h"

#include <QAbstractTableModel>
#include <QList>
#include <QVariantList>

class ArchivioRicerca;

// The rows of a lookup, read a page at a time: the first page when the statement runs, the
// next ones as the grid scrolls towards the end (canFetchMore/fetchMore), so a lookup on a
// large archive opens at once and never reads the whole archive.
class ModelloRicerca final : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int PrimaPagina = 100;
    static constexpr int Pagina = 400;

    ModelloRicerca(ArchivioRicerca &archivio, QObject *parent = nullptr);

    // Runs the statement (ordered by its own ORDER BY, or by `ordinamento`, column positions
    // counted from 1 such as "2" or "1, 2") and reads the first page. False when the database
    // refuses it.
    [[nodiscard]] bool esegui(const IstruzioneRicerca &istr, const QString &ordinamento = {});
    // Re-reads the rows sorted ascending by one column.
    [[nodiscard]] bool ordinaPerColonna(int colonna);
    void svuota();

    // The column the rows are sorted by.
    int colonnaOrdine() const { return m_istr.colonnaOrdine(m_ordinamento); }
    // The first row whose text in `colonna` begins with `inizio` (case and accents folded as the
    // database sorts), reading further pages as far as the sorted rows can still hold one;
    // -1 when none does.
    int primaRigaCheIniziaCon(int colonna, const QString &inizio);

    // The stored text of a cell (what a lookup returns), unformatted.
    QString testo(int riga, int colonna) const;
    bool finito() const { return m_finito; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    static QString formatta(const QVariant &v, FormatoColonna f);

private:
    bool leggi(int quante);

    ArchivioRicerca &m_archivio;
    IstruzioneRicerca m_istr;
    QStringList m_nomi;
    QString m_ordinamento;
    QList<QVariantList> m_righe;
    bool m_finito = true;
};
