/*
 * Turns the stored rows of a work centre into typed operations and back, leaving the stamps, the
 * transaction and the row numbers to ArchivioRighe. Loading comes first: the list of operations is
 * built from the rows the last load kept in memory, with no query of its own. Saving goes the
 * other way and hands over the whole list, so an operation left out of it is removed from the
 * record. The two static lookups read a single row straight from the database and leave a loaded
 * record alone.
 */
#include "production/CentriLavoro.h"

#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercaChiave.h"

namespace {

const QString tabellaCentri = QStringLiteral("Centri di Lavoro");

// Fields are taken by position, so both callers must select centre description, unit, operation
// type and cost in exactly this order. No row stays nullopt.
std::optional<CentriLavoro::Operazione> operazione(const std::optional<RigaLetta> &r)
{
    if (!r)
        return std::nullopt;
    return CentriLavoro::Operazione{r->VT(0).trimmed(), r->VT(1).trimmed(), r->VT(2), r->N(3)};
}

} // namespace

CentriLavoro::CentriLavoro(DatabaseAzienda &db)
    : ArchivioRighe(db, tabellaCentri, QStringLiteral("Codice centro"), QStringLiteral("Numero Lavorazione"), 0)
{}

QList<CentriLavoro::Lavorazione> CentriLavoro::lavorazioniLette() const
{
    QList<Lavorazione> l;
    for (const QVariantMap &r : righeLette())
        l << Lavorazione{r.value(QStringLiteral("ID Lavorazione")).toString().trimmed(),
                         r.value(QStringLiteral("Tipo lavorazione")).toString(),
                         r.value(QStringLiteral("Costo Lavorazione")).toDouble(),
                         r.value(QStringLiteral("Quantità Lavorazione")).toDouble()};
    return l;
}

AnagraficaBase::Esito CentriLavoro::salvaCentro(const QString &codice, const Centro &centro, qint32 tokenFinestra)
{
    QList<QList<ScritturaMarcata::Campo>> righe;
    // Description and unit go on every row, so a centre with no operations has no row to hold
    // them. Row numbers are added by salvaRighe: three operations become rows 0, 1 and 2.
    for (const Lavorazione &l : centro.lavorazioni)
        righe << QList<ScritturaMarcata::Campo>{{QStringLiteral("Descrizione centro"), centro.descrizione.trimmed()},
                                                {QStringLiteral("Unità di Misura"), centro.unita.trimmed()},
                                                {QStringLiteral("ID Lavorazione"), l.id.trimmed().toUpper()},
                                                {QStringLiteral("Tipo lavorazione"), l.descrizione},
                                                {QStringLiteral("Costo Lavorazione"), l.costo},
                                                {QStringLiteral("Quantità Lavorazione"), l.quantita}};
    return salvaRighe(codice.trimmed().toUpper(), righe, tokenFinestra);
}

std::optional<CentriLavoro::Operazione> CentriLavoro::centro(DatabaseAzienda &db, const QString &codice)
{
    // The 0 is the row number, the first one given to the constructor; any row would carry the
    // same description and unit, but this one exists in every centre saved with operations.
    return operazione(RicercaChiave::leggi(db,
                                           tabellaCentri,
                                           {codice.trimmed(), 0},
                                           {QStringLiteral("Descrizione centro"),
                                            QStringLiteral("Unità di Misura"),
                                            QStringLiteral("Tipo lavorazione"),
                                            QStringLiteral("Costo Lavorazione")}));
}

std::optional<CentriLavoro::Operazione> CentriLavoro::lavorazione(DatabaseAzienda &db,
                                                                  const QString &codice,
                                                                  const QString &id)
{
    // The id is not part of the row's key, so it may be on several rows: the ordering puts the
    // lowest row number first.
    return operazione(RicercaChiave::interroga(
        db,
        QStringLiteral(
            "SELECT \"Descrizione centro\", \"Unità di Misura\", \"Tipo lavorazione\", \"Costo Lavorazione\" "
            "FROM \"Centri di Lavoro\" WHERE \"Codice centro\" = ? AND \"ID Lavorazione\" = ? "
            "ORDER BY \"Numero Lavorazione\""),
        {codice.trimmed(), id.trimmed()},
        tabellaCentri));
}
