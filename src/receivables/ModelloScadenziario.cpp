/*
 * Presents the instalments as a flat table for a Qt view and keeps a hash from instalment number
 * to row, so that one row can be replaced or removed without loading the list again. imposta()
 * loads rows and currencies together, then inserisci() and rimuovi() change single rows between
 * the notifications Qt requires. The list and the hash must agree, so whatever moves a row has to
 * update the hash too. data() hands display text to testo(), which formats a cell by its column
 * number.
 */
#include "receivables/ModelloScadenziario.h"

#include "core/Formattazione.h"

#include <QLocale>

namespace {

// The position is the column number used by testo(), by the alignment in data() and by
// ColonnaNumero, so moving a title means changing those as well.
const char *const Titoli[] = {"T.S.",
                              "Tipo",
                              "Codice",
                              "Ragione Sociale",
                              "Data Scad.",
                              "Val.",
                              "Importo Scad.",
                              "Importo pag.",
                              "Num.Doc.",
                              "Data Doc.",
                              "Distinta",
                              "Emesso",
                              "Sospeso",
                              "Insoluto",
                              "Unificato",
                              "Progress.",
                              "Note"};

QString x(bool b)
{
    return b ? QStringLiteral("x") : QString();
}

} // namespace

ModelloScadenziario::ModelloScadenziario(QObject *parent)
    : QAbstractTableModel(parent)
{}

void ModelloScadenziario::imposta(QList<RigaScadenziario> righe, QHash<QString, DatiValuta> valute)
{
    beginResetModel();
    m_righe = std::move(righe);
    m_valute = std::move(valute);
    indicizza();
    endResetModel();
}

// Rebuilt from scratch; if a number occurred twice, the later row would be the one found.
void ModelloScadenziario::indicizza()
{
    m_indice.clear();
    m_indice.reserve(m_righe.size());
    for (int i = 0; i < m_righe.size(); ++i)
        m_indice.insert(m_righe.at(i).numero, i);
}

int ModelloScadenziario::riga(qint32 numero) const
{
    return m_indice.value(numero, -1);
}

int ModelloScadenziario::inserisci(const RigaScadenziario &r)
{
    if (const int i = riga(r.numero); i >= 0) {
        // The row keeps its place and its number, so the hash stays right.
        m_righe[i] = r;
        emit dataChanged(index(i, 0), index(i, Colonne - 1));
        return i;
    }
    const int n = int(m_righe.size());
    // The new row goes to the end, so no other row moves and one entry in the hash is enough.
    beginInsertRows({}, n, n);
    m_righe << r;
    m_indice.insert(r.numero, n);
    endInsertRows();
    return n;
}

void ModelloScadenziario::rimuovi(qint32 numero)
{
    const int i = riga(numero);
    if (i < 0)
        return;
    beginRemoveRows({}, i, i);
    m_righe.removeAt(i);
    // The rows below have moved up by one: after row 2 goes, the old row 3 is row 2, and its hash
    // entry would be stale.
    indicizza();
    endRemoveRows();
}

int ModelloScadenziario::rowCount(const QModelIndex &p) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return p.isValid() ? 0 : int(m_righe.size());
}

int ModelloScadenziario::columnCount(const QModelIndex &p) const
{
    return p.isValid() ? 0 : Colonne;
}

QVariant ModelloScadenziario::headerData(int sezione, Qt::Orientation o, int ruolo) const
{
    if (o == Qt::Horizontal && ruolo == Qt::DisplayRole && sezione >= 0 && sezione < Colonne)
        return QString::fromUtf8(Titoli[sezione]);
    return QAbstractTableModel::headerData(sezione, o, ruolo);
}

QString ModelloScadenziario::testo(int riga, int c) const
{
    const RigaScadenziario &r = m_righe.at(riga);
    const QString valuta = r.valuta.trimmed();
    switch (c) {
    case 0:
        return r.tipoEffetto.trimmed();
    case 1:
        return r.tipo.trimmed();
    case 2:
        return r.codice.trimmed();
    case 3:
        return r.ragioneSociale.left(25);
    case 4:
        return TestoData(r.scadenza);
    case 5:
        // A currency missing from the table gives an empty symbol.
        return m_valute.value(valuta).simbolo.left(5);
    case 6:
        return FormattaImporto(r.importo, valuta);
    case 7:
        return FormattaImporto(r.pagato, valuta);
    case 8:
        // Document 15 of series A shows as 15/A, without a series as 15.
        return QString::number(r.numeroDocumento)
               + (r.serie.trimmed().isEmpty() ? QString() : QStringLiteral("/") + r.serie.trimmed());
    case 9:
        return TestoData(r.dataDocumento);
    case 10:
        return x(r.distinta);
    case 11:
        return x(r.emesso);
    case 12:
        return x(r.sospeso);
    case 13:
        return x(r.insoluto);
    case 14:
        // unifica() sets 1 on the row born of a merge and 2 on the rows merged into it.
        return r.flagUnificata == 1 ? QStringLiteral("x") : r.flagUnificata == 2 ? QStringLiteral("A") : QString();
    case 15:
        return QLocale(QLocale::Italian).toString(r.numero);
    case 16:
        return r.note.left(255);
    default:
        return {};
    }
}

QVariant ModelloScadenziario::data(const QModelIndex &i, int ruolo) const
{
    if (!i.isValid() || i.row() >= m_righe.size())
        return {};
    if (ruolo == Qt::TextAlignmentRole) {
        const int c = i.column();
        const Qt::Alignment a = c == 3 || c == 16            ? Qt::AlignLeft
                                : c == 6 || c == 7 || c == 8 ? Qt::AlignRight
                                                             : Qt::AlignHCenter;
        return int(a | Qt::AlignVCenter);
    }
    // The instalment number is available from every cell of the row, whatever its column shows.
    if (ruolo == Qt::UserRole)
        return m_righe.at(i.row()).numero;
    if (ruolo != Qt::DisplayRole)
        return {};
    return testo(i.row(), i.column());
}
