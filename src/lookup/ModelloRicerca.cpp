/*
 * Feeds a result grid from a lookup statement, one page at a time. esegui() stores the statement
 * and ordering and reads the first page; fetchMore() then appends pages, using the number of rows
 * held as the offset. m_finito ends the reading and is set by a short page, an error or svuota().
 * Sorting runs the statement again from the start, so the order covers the whole result and not
 * just the rows loaded.
 */
#include "lookup/ModelloRicerca.h"

#include "core/Valuta.h"
#include "core/db/DialettoSql.h"
#include "core/db/FunzioniSqlite.h"
#include "lookup/ArchivioRicerca.h"

#include <QLocale>

ModelloRicerca::ModelloRicerca(ArchivioRicerca &archivio, QObject *parent)
    : QAbstractTableModel(parent)
    , m_archivio(archivio)
{}

bool ModelloRicerca::esegui(const IstruzioneRicerca &istr, const QString &ordinamento)
{
    beginResetModel();
    // ordinaPerColonna passes m_istr itself, so this can be a self-assignment; the Qt containers
    // inside allow it.
    m_istr = istr;
    m_nomi = istr.nomiColonne();
    m_ordinamento = ordinamento;
    // Must come before leggi(), which takes the offset from the row count. On failure the model
    // ends up empty and finished, but keeps its column names.
    m_righe.clear();
    m_finito = false;
    const bool ok = leggi(PrimaPagina);
    if (!ok) {
        m_righe.clear();
        m_finito = true;
    }
    endResetModel();
    return ok;
}

bool ModelloRicerca::ordinaPerColonna(int colonna)
{
    if (colonna < 0 || colonna >= m_nomi.size())
        return false;
    // SQL counts columns from 1, so column 2 sorts by "3".
    return esegui(m_istr, QString::number(colonna + 1));
}

void ModelloRicerca::svuota()
{
    beginResetModel();
    m_righe.clear();
    // Stops the view from fetching rows of the old statement, which is still stored.
    m_finito = true;
    endResetModel();
}

// Appends without announcing the rows to the views, so it must run inside a model reset;
// fetchMore() does its own announcing.
bool ModelloRicerca::leggi(int quante)
{
    QList<QVariantList> nuove;
    if (!m_archivio.pagina(m_istr, m_ordinamento, int(m_righe.size()), quante, nuove)) {
        m_finito = true;
        return false;
    }
    // A page shorter than asked is the last. When the final page is exactly full, one more read
    // returns nothing and ends it.
    m_finito = nuove.size() < quante;
    m_righe.append(std::move(nuove));
    return true;
}

QString ModelloRicerca::testo(int riga, int colonna) const
{
    if (riga < 0 || riga >= m_righe.size() || colonna < 0 || colonna >= m_nomi.size())
        return {};
    const QVariant &v = m_righe.at(riga).at(colonna);
    if (v.isNull())
        return {};
    // Other formats skip formatta, so a yes/no value gives its stored text here, not the word
    // shown in the grid.
    if (m_istr.formato(colonna) == FormatoColonna::Data || m_istr.formato(colonna) == FormatoColonna::Valuta)
        return formatta(v, m_istr.formato(colonna));
    return v.toString();
}

int ModelloRicerca::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_righe.size());
}

int ModelloRicerca::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_nomi.size());
}

QString ModelloRicerca::formatta(const QVariant &v, FormatoColonna f)
{
    if (v.isNull())
        return {};
    static const QLocale it(QLocale::Italian, QLocale::Italy);
    switch (f) {
    case FormatoColonna::Valuta: {
        QString t = Valuta::daDb(v).testo(4);
        // Drops trailing zeros but keeps at least two decimals: 12.5000 becomes 12,50 and 12.3450
        // becomes 12,345.
        while (t.endsWith(QLatin1Char('0')) && t.indexOf(QLatin1Char('.')) < t.size() - 3)
            t.chop(1);
        return t.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case FormatoColonna::Data: {
        const QDateTime d = DialettoSql::dataDaDb(v);
        return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    case FormatoColonna::SiNo:
        return v.toLongLong() != 0 ? QStringLiteral("Sì") : QStringLiteral("No");
    case FormatoColonna::Grezzo:
        break;
    }
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0,3.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return it.toString(v.toDouble(), 'g', 15);
    return v.toString();
}

QVariant ModelloRicerca::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_righe.size())
        return {};
    const QVariant &v = m_righe.at(index.row()).at(index.column());
    if (role == Qt::DisplayRole)
        return formatta(v, m_istr.formato(index.column()));
    if (role == Qt::TextAlignmentRole) {
        // The first column is the key: left; numbers right, text left, so digits line up.
        const auto t = v.typeId();
        const bool numero = m_istr.formato(index.column()) == FormatoColonna::Valuta || t == QMetaType::Int
                            || t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::UInt
                            || t == QMetaType::ULongLong;
        // Tested before the number rule, because a yes/no value stored as an integer would
        // otherwise be aligned right.
        if (m_istr.formato(index.column()) == FormatoColonna::SiNo)
            return int(Qt::AlignCenter);
        if (index.column() > 0 && numero)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant ModelloRicerca::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole)
        return m_nomi.value(section);
    if (o == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, o, role);
}

bool ModelloRicerca::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_finito;
}

void ModelloRicerca::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_finito)
        return;
    QList<QVariantList> nuove;
    // The page is read before beginInsertRows because the range must be exact: 20 rows added to 40
    // are announced as 40 to 59, and an empty page must announce nothing. On error the rows
    // already loaded stay.
    if (!m_archivio.pagina(m_istr, m_ordinamento, int(m_righe.size()), Pagina, nuove)) {
        m_finito = true;
        return;
    }
    m_finito = nuove.size() < Pagina;
    if (nuove.isEmpty())
        return;
    beginInsertRows({}, int(m_righe.size()), int(m_righe.size() + nuove.size() - 1));
    m_righe.append(std::move(nuove));
    endInsertRows();
}

// Returns the row index, or -1 when nothing is found. It may load further pages, so the model can
// grow during the call.
int ModelloRicerca::primaRigaCheIniziaCon(int colonna, const QString &inizio)
{
    if (inizio.isEmpty() || colonna < 0 || colonna >= m_nomi.size())
        return -1;
    // Only text sorts as it reads; a date or an amount is sought among the rows read.
    const bool ordinata = m_istr.formato(colonna) == FormatoColonna::Grezzo && colonna == colonnaOrdine();
    for (int riga = 0;; ++riga) {
        if (riga >= m_righe.size()) {
            if (!canFetchMore({}))
                return -1;
            const int prima = int(m_righe.size());
            fetchMore({});
            // Nothing was added, through an error or the end of the data; without this check the
            // row access below would go out of range.
            if (m_righe.size() == prima)
                return -1;
        }
        const QString t = testo(riga, colonna).trimmed();
        const int c = FunzioniSqlite::confronta(QStringView(t).left(inizio.size()), inizio);
        if (c == 0)
            return riga;
        // In an ascending column no later row can match: seeking "ro", "al" is passed over and
        // "sa" ends the search.
        if (ordinata && c > 0)
            return -1;
        // An unsorted column is searched only to the last loaded row, so a miss does not pull in
        // the whole result.
        if (!ordinata && riga + 1 >= m_righe.size())
            return -1;
    }
}
