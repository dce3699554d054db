#pragma once

#include <QAbstractTableModel>
#include <QString>

class MovimentoMagazzino;
struct RigaMovimento;

// The rows of a movement as the movement grid shows them: 21 columns in the order of the row
// text (code, descriptions, unit, quantity, value, multiplier, the order reference, lot, VAT
// code and flag, card and receipt flags, unit price and discounts, Libero2, Libero3), the
// quantity and value empty on a description row. Read-only: the window changes the engine's
// rows and calls aggiorna().
class ModelloRigheMovimento : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Colonna {
        Codice,
        Descrizione,
        Descrizione2,
        UnitaMisura,
        Quantita,
        Valore,
        Moltiplicatore,
        TipoOI,
        NumeroOI,
        SerieOI,
        RigaOI,
        Lotto,
        CodiceIva,
        ScorporoIva,
        FlagSchede,
        ElaboratoScontrini,
        PrezzoRoro,
        Sconto1Roro,
        Sconto2Roro,
        Libero2,
        Libero3,
        NumeroColonne
    };

    explicit ModelloRigheMovimento(const MovimentoMagazzino &movimento, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void impostaDidascalieLiberi(const QString &libero2, const QString &libero3);
    void aggiorna();

    static QString testo(const RigaMovimento &r, int colonna, const QString &codiceValuta);
    // Widths in twips; 0: hidden.
    static int larghezza(int colonna);

private:
    const MovimentoMagazzino &m_movimento;
    QString m_libero2 = QStringLiteral("Libero2");
    QString m_libero3 = QStringLiteral("Libero3");
};
