/*
 * Shows a document's rows as a Qt table, one model row per document row and one column per
 * ColonnaRiga value. The rows are not stored here: each request goes to the document, then through
 * testo for the text on screen or valore for the typed value. Since the model does not notice
 * changes in the document, aggiorna must be called after them so that attached views ask again.
 * The captions of the two free columns are the only texts kept here.
 */
#include "documents/ModelloRigheDocumento.h"

#include "core/Formattazione.h"
#include "documents/DocumentoVendita.h"

ModelloRigheDocumento::ModelloRigheDocumento(const DocumentoVendita &documento, QObject *parent)
    : QAbstractTableModel(parent)
    , m_documento(documento)
{}

int ModelloRigheDocumento::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children; Qt expects 0 here for
    // them.
    return parent.isValid() ? 0 : int(m_documento.righe().size());
}

int ModelloRigheDocumento::columnCount(const QModelIndex &parent) const
{
    // Numero closes the enumeration and serves as the count of columns. A new column must go
    // before it, and needs its own case in valore.
    return parent.isValid() ? 0 : int(ColonnaRiga::Numero);
}

// Gives the field in its own type, for editing and as the fallback of testo. Prices and amounts
// are a custom type, which QVariant takes only through fromValue.
QVariant ModelloRigheDocumento::valore(const RigaDocumento &r, ColonnaRiga c)
{
    switch (c) {
    case ColonnaRiga::Codice:
        return r.articolo;
    case ColonnaRiga::Descrizione:
        return r.descrizione;
    case ColonnaRiga::Descrizione2:
        return r.descrizione2;
    case ColonnaRiga::UnitaMisura:
        return r.unitaMisura;
    case ColonnaRiga::Quantita:
        return r.quantita;
    case ColonnaRiga::PrezzoUnitario:
        return QVariant::fromValue(r.prezzo);
    case ColonnaRiga::CodiceIva:
        return r.codiceIva;
    case ColonnaRiga::Importo:
        return QVariant::fromValue(r.importo);
    case ColonnaRiga::Sconto1:
        return r.sconto1;
    case ColonnaRiga::Sconto2:
        return r.sconto2;
    case ColonnaRiga::Provvigione:
        return r.provvigione;
    case ColonnaRiga::Colli:
        return r.colli;
    case ColonnaRiga::Moltiplicatore:
        return r.moltiplicatore;
    case ColonnaRiga::DataEvasione:
        return r.dataEvasione;
    case ColonnaRiga::QuantitaEvasa:
        return r.quantitaEvasa;
    case ColonnaRiga::PesoNetto:
        return r.pesoNetto;
    case ColonnaRiga::PesoLordo:
        return r.pesoLordo;
    case ColonnaRiga::TipoOrigine:
        return r.tipoOrigine;
    case ColonnaRiga::NumeroOrigine:
        return r.numeroOrigine;
    case ColonnaRiga::SerieOrigine:
        return r.serieOrigine;
    case ColonnaRiga::RigaOrigine:
        return r.rigaOrigine;
    case ColonnaRiga::Volume:
        return r.volume;
    case ColonnaRiga::Lotto:
        return r.lotto;
    case ColonnaRiga::Contropartita:
        return r.contropartita;
    case ColonnaRiga::StatoRigo:
        return r.statoRigo;
    case ColonnaRiga::ProvvigioneSub:
        return r.provvigioneSub;
    case ColonnaRiga::FlagSchede:
        return r.flagSchede;
    case ColonnaRiga::ElaboratoScontrini:
        return r.elaboratoScontrini;
    case ColonnaRiga::Libero2:
        return r.libero2;
    case ColonnaRiga::Libero3:
        return r.libero3;
    // Numero is the count and not a column, so it leads to the empty value below. Having it listed
    // instead of a default lets the compiler warn about a column left out of the switch.
    case ColonnaRiga::Numero:
        break;
    }
    return {};
}

// Formats by column; the currency code matters only to the price and the amount.
QString ModelloRigheDocumento::testo(const RigaDocumento &r, ColonnaRiga c, const QString &codiceValuta)
{
    // A description row shows only its texts.
    const bool vuoto = r.descrittiva();
    switch (c) {
    case ColonnaRiga::Quantita:
        return vuoto ? QString() : FormattaQuantita(r.quantita);
    case ColonnaRiga::QuantitaEvasa:
        return vuoto ? QString() : FormattaQuantita(r.quantitaEvasa);
    case ColonnaRiga::Moltiplicatore:
        return vuoto ? QString() : FormattaQuantita(r.moltiplicatore);
    case ColonnaRiga::PrezzoUnitario:
        return vuoto ? QString() : FormattaImporto(r.prezzo, codiceValuta, true);
    case ColonnaRiga::Importo:
        // A zero amount is left blank, while a zero price on an ordinary row is still passed to
        // the formatter.
        return vuoto || r.importo.zero() ? QString() : FormattaImporto(r.importo, codiceValuta);
    case ColonnaRiga::Sconto1:
        return vuoto ? QString() : FormattaNumero(r.sconto1);
    case ColonnaRiga::Sconto2:
        return vuoto ? QString() : FormattaNumero(r.sconto2);
    case ColonnaRiga::Provvigione:
        return vuoto ? QString() : FormattaNumero(r.provvigione);
    case ColonnaRiga::ProvvigioneSub:
        return vuoto ? QString() : FormattaNumero(r.provvigioneSub);
    case ColonnaRiga::Colli:
        return vuoto ? QString() : FormattaNumero(r.colli, 0);
    // This case and those after it do not look at `vuoto`. An invalid date shows as an empty date
    // mask.
    case ColonnaRiga::DataEvasione:
        return r.dataEvasione.isValid() ? r.dataEvasione.toString(QStringLiteral("dd/MM/yyyy"))
                                        : QStringLiteral("__/__/____");
    case ColonnaRiga::NumeroOrigine:
        // Zero means no origin document and shows blank; the origin row just below prints its
        // zero.
        return r.numeroOrigine == 0 ? QString() : QString::number(r.numeroOrigine);
    case ColonnaRiga::RigaOrigine:
        return QString::number(r.rigaOrigine);
    case ColonnaRiga::FlagSchede:
        return r.flagSchede ? QStringLiteral("S") : QString();
    case ColonnaRiga::ElaboratoScontrini:
        return r.elaboratoScontrini ? QStringLiteral("1") : QStringLiteral("0");
    case ColonnaRiga::PesoNetto:
        return TestoNumero(r.pesoNetto);
    case ColonnaRiga::PesoLordo:
        return TestoNumero(r.pesoLordo);
    case ColonnaRiga::Volume:
        return TestoNumero(r.volume);
    // Columns without a format of their own show their raw value as text. A new numeric column
    // lands here, without the local number format, until it gets a case above.
    default:
        return valore(r, c).toString();
    }
}

QVariant ModelloRigheDocumento::data(const QModelIndex &index, int role) const
{
    // The document may have lost rows since the view obtained this index. The check uses the
    // present size, so at() below is not reached with a row that no longer exists.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const RigaDocumento &r = m_documento.righe().at(index.row());
    const auto c = ColonnaRiga(index.column());
    if (role == Qt::DisplayRole)
        return testo(r, c, m_documento.documento().testata.valuta);
    if (role == Qt::EditRole)
        return valore(r, c);
    // Only quantity, price and amount are set to the right; other numbers, such as discounts and
    // weights, stay on the left.
    if (role == Qt::TextAlignmentRole) {
        if (c == ColonnaRiga::UnitaMisura || c == ColonnaRiga::CodiceIva)
            return int(Qt::AlignCenter);
        if (c == ColonnaRiga::Quantita || c == ColonnaRiga::PrezzoUnitario || c == ColonnaRiga::Importo)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant ModelloRigheDocumento::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Everything but the text of a known column goes to the base class, which numbers the rows
    // from 1 in the vertical header.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const auto c = ColonnaRiga(section);
    // The two free columns take the captions set at run time, and every other column has a fixed
    // one.
    if (c == ColonnaRiga::Libero2)
        return m_libero2;
    if (c == ColonnaRiga::Libero3)
        return m_libero3;
    return DidascaliaColonna(c);
}

void ModelloRigheDocumento::impostaDidascalieLiberi(const QString &libero2, const QString &libero3)
{
    m_libero2 = libero2;
    m_libero3 = libero3;
    // Without this signal an open view would keep the old captions. It names a range from first to
    // last, so Libero2 must come before Libero3 in the enumeration.
    emit headerDataChanged(Qt::Horizontal, int(ColonnaRiga::Libero2), int(ColonnaRiga::Libero3));
}

// To be called once the document's rows have changed. The full reset makes views read everything
// again, whatever changed, at the price of their selection and current cell.
void ModelloRigheDocumento::aggiorna()
{
    beginResetModel();
    endResetModel();
}
