/*
 * Feeds the valued rows to a grid, formatting each cell when the view asks for it. Titles and
 * cells both pass the view's column through colonna(), so one numbering of thirteen serves both
 * layouts. Rows are to be replaced through imposta(), which tells the views.
 */
#include "production/ui/ModelloValorizzazione.h"

#include "core/Formattazione.h"
#include "core/Sessione.h"

// The reset makes attached views drop their current cell and selection, so no index into the old
// rows survives.
void ModelloValorizzazione::imposta(QList<RigaValorizzazione> r)
{
    beginResetModel();
    righe = std::move(r);
    endResetModel();
}

int ModelloValorizzazione::rowCount(const QModelIndex &p) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return p.isValid() ? 0 : int(righe.size());
}

int ModelloValorizzazione::columnCount(const QModelIndex &p) const
{
    return p.isValid() ? 0 : m_conRicarico ? 13 : 12;
}

QVariant ModelloValorizzazione::headerData(int s, Qt::Orientation o, int ruolo) const
{
    static const char *const titoli[] = {"Liv.",
                                         "Tipo",
                                         "Codice",
                                         "Descrizione",
                                         "UM",
                                         "Quantità",
                                         "% Ric.",
                                         "Val.Unitario",
                                         "Valore",
                                         "T.S.",
                                         "T.V.",
                                         "Fornitore primario",
                                         "Cod.Riord."};
    // The range is checked before the mapping: with twelve columns, 11 becomes 12, the last title,
    // while 12 would become 13 and read past the array.
    if (o == Qt::Horizontal && ruolo == Qt::DisplayRole && s >= 0 && s < columnCount())
        return QString::fromUtf8(titoli[colonna(s)]);
    return QAbstractTableModel::headerData(s, o, ruolo);
}

QVariant ModelloValorizzazione::data(const QModelIndex &i, int ruolo) const
{
    if (!i.isValid() || i.row() >= righe.size())
        return {};
    // Without the mark-up, the view's column 6 becomes 7, the unit value; 0 to 5 stay as they are.
    const int c = colonna(i.column());
    if (ruolo == Qt::TextAlignmentRole) {
        const bool destra = c >= 5 && c <= 8;
        const bool sinistra = c == 2 || c == 3 || c == 11 || c == 12;
        return int((destra ? Qt::AlignRight : sinistra ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
    }
    if (ruolo != Qt::DisplayRole)
        return {};
    const RigaValorizzazione &r = righe.at(i.row());
    const int prezzi = Sessione::corrente().azienda.DecimaliPrezziValutaConto;
    switch (c) {
    case 0:
        return QString::number(r.livello);
    case 1:
        return r.tipoComponente;
    case 2:
        // Shows the level text, not the bare code; callers that need the code use codice() of the
        // row.
        return r.stringaLivello;
    case 3:
        return r.descrizione;
    case 4:
        return r.unitaMisura;
    case 5:
        return FormattaQuantita(r.quantita);
    case 6:
        return FormattaNumero(r.ricarico, 2);
    case 7:
        return FormattaNumero(r.valoreUnitario, prezzi);
    case 8:
        return FormattaNumero(r.valore, prezzi);
    case 9:
        return r.tipoScarico;
    case 10:
        return r.tipoValorizzazione;
    case 11:
        return r.fornitore;
    default:
        return r.codiceRiordino;
    }
}
