/*
 * Feeds a Qt table view with the rows of a warehouse movement that lives outside the model. The
 * model holds a reference and no copy, so a cell is worked out from the current rows at the moment
 * the view asks: data() checks the index and hands row, column and document currency to the static
 * testo(), which turns the field into text. Captions come from a fixed table, save those of the
 * two free columns, which can be set at run time. After a change to the rows aggiorna() has to be
 * called, or views keep the old row count and texts.
 */
#include "warehouse/ModelloRigheMovimento.h"

#include "core/Formattazione.h"
#include "warehouse/MovimentoMagazzino.h"

namespace {

// True when the item code is "-D", ignoring case and outer blanks: " -d " passes, "-D1" does not.
bool descrittiva(const RigaMovimento &r)
{
    return r.riga.articolo.trimmed().compare(QLatin1String("-D"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The movement is kept by reference, so it must outlive the model.
ModelloRigheMovimento::ModelloRigheMovimento(const MovimentoMagazzino &movimento, QObject *parent)
    : QAbstractTableModel(parent)
    , m_movimento(movimento)
{}

int ModelloRigheMovimento::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows: a valid parent is a cell, and it answers 0.
    return parent.isValid() ? 0 : int(m_movimento.righe().size());
}

int ModelloRigheMovimento::columnCount(const QModelIndex &parent) const
{
    // NumeroColonne closes the enum, so it equals the number of columns before it; a new column
    // goes above it.
    return parent.isValid() ? 0 : int(NumeroColonne);
}

QString ModelloRigheMovimento::testo(const RigaMovimento &m, int colonna, const QString &codiceValuta)
{
    const auto &r = m.riga;
    switch (colonna) {
    case Codice:
        return r.articolo;
    case Descrizione:
        return r.descrizione;
    case Descrizione2:
        return r.descrizione2;
    case UnitaMisura:
        return r.unitaMisura;
    case Quantita:
        return descrittiva(m) ? QString() : FormattaQuantita(r.quantita);
    case Valore:
        return descrittiva(m) ? QString() : FormattaImporto(r.importo, codiceValuta);
    case Moltiplicatore:
        return FormattaQuantita(r.moltiplicatore);
    case TipoOI:
        return r.tipoOrim;
    case NumeroOI:
        // An order number of 0 stands for no reference and leaves the cell empty. The row number
        // below follows the same test, so it does not appear without its order number.
        return r.numeroOrim == 0 ? QString() : QString::number(r.numeroOrim);
    case SerieOI:
        return r.serieOrim;
    case RigaOI:
        return r.numeroOrim == 0 ? QString() : QString::number(r.rigaOrim);
    case Lotto:
        return r.lotto;
    case CodiceIva:
        return r.codiceIva;
    case ScorporoIva:
        return r.scorporoIva ? QStringLiteral("1") : QStringLiteral("0");
    case FlagSchede:
        // Only a capital "S" is shown; any other flag leaves the cell empty.
        return m.flagSchede.trimmed() == QLatin1String("S") ? QStringLiteral("S") : QString();
    case ElaboratoScontrini:
        return m.elaboratoScontrini ? QStringLiteral("1") : QStringLiteral("0");
    case PrezzoRoro:
        return FormattaImporto(Valuta::daDouble(m.prezzoRoro), codiceValuta, true);
    case Sconto1Roro:
        return FormattaNumero(m.sconto1Roro);
    case Sconto2Roro:
        return FormattaNumero(m.sconto2Roro);
    case Libero2:
        return m.libero2;
    case Libero3:
        return m.libero3;
    default:
        return {};
    }
}

int ModelloRigheMovimento::larghezza(int colonna)
{
    switch (colonna) {
    case Codice:
        return 1750;
    case Descrizione:
        return 2700;
    case Descrizione2:
        return 700;
    case UnitaMisura:
        return 450;
    case Quantita:
    case Valore:
        return 1720;
    case Lotto:
    case Libero2:
    case Libero3:
        // Twenty twips are one point: these columns exist in the grid but are barely visible,
        // unlike the ones at 0.
        return 20;
    default:
        return 0;
    }
}

QVariant ModelloRigheMovimento::data(const QModelIndex &index, int role) const
{
    // An index taken before the rows shrank may point past the end; it gets an empty value instead
    // of reaching at() out of range.
    if (!index.isValid() || index.row() >= m_movimento.righe().size())
        return {};
    const int c = index.column();
    if (role == Qt::DisplayRole)
        return testo(m_movimento.righe().at(index.row()), c, m_movimento.testata().codiceValuta);
    if (role == Qt::TextAlignmentRole) {
        if (c == Quantita || c == Valore)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (c == UnitaMisura)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant ModelloRigheMovimento::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Found by position: entry n belongs to column n of Colonna, from Codice (0) to Sconto2Roro
    // (18). A column inserted before Libero2 needs its caption at the same place here.
    static const char *const didascalie[] = {"Codice",
                                             "Descrizione",
                                             "",
                                             "UM",
                                             "Quantità",
                                             "Valore",
                                             "Moltiplicatore",
                                             "T.O/I",
                                             "N.O/I",
                                             "S.O/I",
                                             "R.O/I",
                                             " Lotto",
                                             "C/IVA",
                                             "P.I.C.",
                                             "FLAG SCHEDE",
                                             "ELAB.SCON.",
                                             "Prz Roro",
                                             "Sc.1 Roro",
                                             "Sc.2 Roro"};
    if (section == Libero2)
        return m_libero2;
    if (section == Libero3)
        return m_libero3;
    // Libero2 is 19, the length of the table, so this bound also keeps the index inside the array.
    if (section >= 0 && section < Libero2)
        return QString::fromUtf8(didascalie[section]);
    return {};
}

void ModelloRigheMovimento::impostaDidascalieLiberi(const QString &libero2, const QString &libero3)
{
    m_libero2 = libero2;
    m_libero3 = libero3;
    // Without this signal an attached view would go on painting the old captions.
    emit headerDataChanged(Qt::Horizontal, Libero2, Libero3);
}

void ModelloRigheMovimento::aggiorna()
{
    // A full reset spares the caller from telling which rows changed; the price is that views lose
    // their selection and current cell.
    beginResetModel();
    endResetModel();
}
