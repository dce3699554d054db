/*
 * Turns document rows into transfer rows and presents a list of them as a read-only table model. A
 * row is first converted by RigaTrasferimentoDaDocumento, then appended through aggiungi, and from
 * then on the view pulls each cell through data, which hands the text to testo. The row amount is
 * not stored: testo has ImportoTrasferimento compute it whenever the cell is asked for, so it
 * follows from price, quantity and discounts.
 */
#include "documents/TrasferimentoRighe.h"

#include "core/Formattazione.h"
#include "documents/Documento.h"
#include "rules/Sconti.h"

// The price becomes a Valuta before the multiplication, so decimals beyond the fourth are gone
// before quantity and discounts apply. The discounts cascade: price 10, quantity 3, discounts 10
// and 5 give 30, then 27, then 25.65.
Valuta ImportoTrasferimento(const RigaTrasferimento &r)
{
    return Valuta::daDouble(CalcolaImportoScontato(Valuta::daDouble(r.prezzo), r.quantita, r.sconto1, r.sconto2));
}

// Copies field by field, so a field added to both row types is lost in the transfer until it gets
// a line here. The document's amount is not taken over, since the list recomputes it.
RigaTrasferimento RigaTrasferimentoDaDocumento(const RigaDocumento &d)
{
    RigaTrasferimento r;
    r.codice = d.articolo;
    r.descrizione = d.descrizione;
    r.descrizione2 = d.descrizione2;
    r.lotto = d.lotto;
    r.unitaMisura = d.unitaMisura;
    r.quantita = d.quantita;
    r.prezzo = d.prezzo.toDouble();
    r.codiceIva = d.codiceIva;
    r.sconto1 = d.sconto1;
    r.sconto2 = d.sconto2;
    r.moltiplicatore = d.moltiplicatore;
    r.dataEvasione = d.dataEvasione;
    r.pesoNetto = d.pesoNetto;
    r.pesoLordo = d.pesoLordo;
    r.volume = d.volume;
    r.contropartita = d.contropartita;
    r.provvigione = d.provvigione;
    r.provvigioneSub = d.provvigioneSub;
    r.colli = d.colli;
    r.libero2 = d.libero2;
    r.libero3 = d.libero3;
    return r;
}

int ModelloTrasferimentoRighe::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a cell, and cells of a flat table have no children; Qt expects 0 there.
    return parent.isValid() ? 0 : int(m_righe.size());
}

int ModelloTrasferimentoRighe::columnCount(const QModelIndex &parent) const
{
    // Numero closes the enumeration and serves as the column count, so a new column must be placed
    // before it.
    return parent.isValid() ? 0 : int(ColonnaRiga::Numero);
}

// The column number is cast straight to ColonnaRiga, so the enumeration's order is the order on
// screen.
QString ModelloTrasferimentoRighe::testo(const RigaTrasferimento &r, int colonna)
{
    const auto quantita = [](double v) { return FormattaQuantita(v); };
    switch (ColonnaRiga(colonna)) {
    case ColonnaRiga::Codice:
        return r.codice;
    case ColonnaRiga::Descrizione:
        return r.descrizione;
    case ColonnaRiga::Descrizione2:
        return r.descrizione2;
    case ColonnaRiga::UnitaMisura:
        return r.unitaMisura;
    case ColonnaRiga::Quantita:
        return quantita(r.quantita);
    case ColonnaRiga::PrezzoUnitario:
        return FormattaNumero(r.prezzo, 5);
    case ColonnaRiga::CodiceIva:
        return r.codiceIva;
    case ColonnaRiga::Importo:
        // The amount carries four decimals, so the fifth one shown is always a zero.
        return FormattaNumero(ImportoTrasferimento(r).toDouble(), 5);
    case ColonnaRiga::Sconto1:
        return FormattaNumero(r.sconto1, 2);
    case ColonnaRiga::Sconto2:
        return FormattaNumero(r.sconto2, 2);
    case ColonnaRiga::Provvigione:
        return FormattaNumero(r.provvigione, 2);
    case ColonnaRiga::Colli:
        return quantita(r.colli);
    case ColonnaRiga::Moltiplicatore:
        return FormattaNumero(r.moltiplicatore, 5);
    case ColonnaRiga::DataEvasione:
        // A row without a valid date shows the empty date mask instead of a blank cell.
        return r.dataEvasione.isValid() ? TestoData(r.dataEvasione) : QStringLiteral("__/__/____");
    case ColonnaRiga::QuantitaEvasa:
        // Fulfilled quantity, origin, row state and the two processing flags are constants here,
        // not values read from the row.
        return quantita(0);
    case ColonnaRiga::PesoNetto:
        return quantita(r.pesoNetto);
    case ColonnaRiga::PesoLordo:
        return quantita(r.pesoLordo);
    case ColonnaRiga::TipoOrigine:
    case ColonnaRiga::SerieOrigine:
        return {};
    case ColonnaRiga::NumeroOrigine:
    case ColonnaRiga::RigaOrigine:
        return QStringLiteral("0");
    case ColonnaRiga::Volume:
        return quantita(r.volume);
    case ColonnaRiga::Lotto:
        return r.lotto;
    case ColonnaRiga::Contropartita:
        return r.contropartita;
    case ColonnaRiga::StatoRigo:
        return QStringLiteral("0");
    case ColonnaRiga::ProvvigioneSub:
        return FormattaNumero(r.provvigioneSub, 2);
    case ColonnaRiga::FlagSchede:
        return {};
    case ColonnaRiga::ElaboratoScontrini:
        return QStringLiteral("0");
    case ColonnaRiga::Libero2:
        return r.libero2;
    case ColonnaRiga::Libero3:
        return r.libero3;
    case ColonnaRiga::Numero:
        break;
    }
    // Reached for Numero and for a number outside the enumeration, which give an empty text.
    return {};
}

QVariant ModelloTrasferimentoRighe::data(const QModelIndex &index, int role) const
{
    // Only the row is checked against the list; an unknown column is left to testo, which returns
    // an empty text.
    if (!index.isValid() || index.row() >= m_righe.size())
        return {};
    const ColonnaRiga c = ColonnaRiga(index.column());
    if (role == Qt::DisplayRole)
        return testo(m_righe.at(index.row()), index.column());
    if (role == Qt::TextAlignmentRole) {
        switch (c) {
        case ColonnaRiga::UnitaMisura:
        case ColonnaRiga::CodiceIva:
            return int(Qt::AlignCenter);
        case ColonnaRiga::Quantita:
        case ColonnaRiga::PrezzoUnitario:
        case ColonnaRiga::Importo:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // The remaining columns align left, numeric ones such as discounts and weights included.
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    return {};
}

QVariant ModelloTrasferimentoRighe::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and the other roles keep Qt's defaults, which number the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return DidascaliaColonna(ColonnaRiga(section));
}

void ModelloTrasferimentoRighe::aggiungi(const QList<RigaTrasferimento> &righe)
{
    // With no rows the last index would fall before the first, a range beginInsertRows does not
    // accept.
    if (righe.isEmpty())
        return;
    // Both indexes are inclusive and must be announced before the list changes: 2 rows added to 3
    // give 3 and 4.
    beginInsertRows({}, int(m_righe.size()), int(m_righe.size() + righe.size()) - 1);
    m_righe += righe;
    endInsertRows();
}
