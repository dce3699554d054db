#pragma once

#include "documents/Documento.h"

#include <QAbstractTableModel>

class DocumentoVendita;

// The rows of a document as a table for the document grid and any other reader: one column per
// ColonnaRiga, the display text formatted as the grid shows it (quantities with the company's
// decimals, prices and amounts in the document currency, empty values of a description row),
// and the typed value under Qt::EditRole (amounts as Valuta, dates as QDate). Read-only: rows
// change through the engine's verbs, after which the window calls aggiorna().
class ModelloRigheDocumento : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ModelloRigheDocumento(const DocumentoVendita &documento, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Captions of the two free-field columns (the settings' labels).
    void impostaDidascalieLiberi(const QString &libero2, const QString &libero3);
    // The rows changed (insert, change, delete, load, clear).
    void aggiorna();

    static QVariant valore(const RigaDocumento &riga, ColonnaRiga colonna);
    static QString testo(const RigaDocumento &riga, ColonnaRiga colonna, const QString &codiceValuta);

private:
    const DocumentoVendita &m_documento;
    QString m_libero2 = QStringLiteral("Libero2");
    QString m_libero3 = QStringLiteral("Libero3");
};
