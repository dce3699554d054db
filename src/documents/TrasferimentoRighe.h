#pragma once

#include "controls/RigheTrasferimento.h"
#include "core/Valuta.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

struct RigaDocumento;

// The document side of the row transfer: a document row as a source gives it, and the list of
// the transfer window.

// A document row as the transfer takes it.
RigaTrasferimento RigaTrasferimentoDaDocumento(const RigaDocumento &riga);
// price x quantity x (1 - discount 1 / 100) x (1 - discount 2 / 100), to four decimals.
Valuta ImportoTrasferimento(const RigaTrasferimento &riga);

// The transfer list: 30 columns with the document grid's captions, the values formatted as the
// list shows them (quantities with the company's decimals, prices and amounts with five).
class ModelloTrasferimentoRighe : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Appends to the rows already listed.
    void aggiungi(const QList<RigaTrasferimento> &righe);
    const QList<RigaTrasferimento> &righe() const { return m_righe; }
    static QString testo(const RigaTrasferimento &riga, int colonna);

private:
    QList<RigaTrasferimento> m_righe;
};
