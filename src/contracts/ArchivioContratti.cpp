/*
 * Keeps the extra rows of periodic contracts beside the headers that the base class saves, and
 * looks up what an item brings to such a row. Reading remembers the rows and their key; the window
 * then hands over its edited list, and the hook run by the save compares that list, the remembered
 * copy and the rows stored at that moment before replacing them all. The read therefore has to
 * come first, then the new list, then the save. Deletion takes the rows and the header away in one
 * transaction.
 */
#include "contracts/ArchivioContratti.h"

#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheCliFor.h"
#include "rules/DeterminaPrezzo.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"

namespace {

// An invalid date becomes an empty QVariant, which Qt SQL binds as NULL.
QVariant dataONull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

ArchivioContratti::ArchivioContratti(DatabaseAzienda &db)
    : AnagraficaBase(db,
                     QStringLiteral("Contratti periodici"),
                     QStringList{QStringLiteral("Codice contratto"), QStringLiteral("Codice Cliente")},
                     0)
{}

// Leaves the remembered copy alone, so the save can call it to compare the stored rows with
// m_lette. The order by "riga" matters: the position in this list is what pairs a stored row with
// a remembered one.
std::optional<QList<RigaContratto>> ArchivioContratti::righeSalvate(const QString &codice, const QString &cliente)
{
    Query q(db());
    if (!q.esegui(QStringLiteral("SELECT * FROM \"Contratti periodici righe\" WHERE \"Codice contratto\" = ? AND "
                                 "\"Codice Cliente\" = ? ORDER BY \"riga\""),
                  {codice.trimmed(), cliente.trimmed()}))
        return std::nullopt;
    QList<RigaContratto> righe;
    while (q.next()) {
        RigaContratto r;
        r.dataInserimento = q.data(QStringLiteral("Data inserimento")).date();
        r.articolo = q.testo(QStringLiteral("Codice Articolo"));
        r.descrizione = q.testo(QStringLiteral("Descrizione Articolo"));
        r.descrizione2 = q.testo(QStringLiteral("Descrizione Articolo 2"));
        r.unitaMisura = q.testo(QStringLiteral("Unita Misura"));
        r.quantita = q.numero(QStringLiteral("Quantità"));
        r.prezzo = q.numero(QStringLiteral("Prezzo Unitario"));
        r.iva = q.testo(QStringLiteral("Codice IVA"));
        r.contropartita = q.testo(QStringLiteral("contropartita"));
        r.stato = int(q.intero(QStringLiteral("Stato riga")));
        righe << r;
    }
    return righe;
}

std::optional<QList<RigaContratto>> ArchivioContratti::leggiRighe(const QString &codice, const QString &cliente)
{
    auto righe = righeSalvate(codice, cliente);
    // A failed read leaves the previous copy and its key as they were, so the two always belong to
    // the same contract.
    if (righe) {
        m_chiaveLette = {codice.trimmed(), cliente.trimmed()};
        m_lette = *righe;
    }
    return righe;
}

bool ArchivioContratti::cancellaRighe(const QString &codice, const QString &cliente)
{
    return db().esegui(QStringLiteral("DELETE FROM \"Contratti periodici righe\" WHERE \"Codice contratto\" = ? AND "
                                      "\"Codice Cliente\" = ?"),
                       {codice, cliente});
}

bool ArchivioContratti::dopo_scrittura(const QVariantList &chiave, const QVariantMap &)
{
    const QString codice = chiave.value(0).toString();
    const QString cliente = chiave.value(1).toString();
    // A row the window left as it read it keeps the state stored now: the contract invoicing
    // marks a once-only row invoiced, and the window's old copy must not put it back to invoice.
    QList<RigaContratto> righe = m_righe;
    // The copy counts only for the contract it was read from. With another key, or a copy without
    // rows, the states are written as the window gave them.
    if (!m_lette.isEmpty() && m_chiaveLette == QStringList{codice.trimmed(), cliente.trimmed()}) {
        const auto ora = righeSalvate(codice, cliente);
        if (!ora)
            return false;
        // A remembered row can be claimed once, so two identical rows pair with two different
        // positions.
        QList<bool> prese(m_lette.size(), false);
        for (RigaContratto &r : righe)
            for (qsizetype j = 0; j < m_lette.size(); ++j) {
                if (prese.at(j) || !(m_lette.at(j) == r))
                    continue;
                prese[j] = true;
                if (j < ora->size()) {
                    // The stored row must match in everything but its state. A row read with state
                    // 0 and invoiced since is stored with 1: this copy is put back to 0, equals r,
                    // and r takes the 1. If the stored row at this place has other contents, r
                    // keeps its own state.
                    RigaContratto stessa = ora->at(j);
                    stessa.stato = r.stato;
                    if (stessa == r)
                        r.stato = ora->at(j).stato;
                }
                break;
            }
    }
    // Must follow the comparison above, which needs the stored states this removes.
    if (!cancellaRighe(codice, cliente))
        return false;
    Query q(db());
    if (!q.prepara(QStringLiteral(
            "INSERT INTO \"Contratti periodici righe\" (\"Codice contratto\", \"Codice Cliente\", \"riga\", "
            "\"Data inserimento\", \"Codice Articolo\", \"Descrizione Articolo\", \"Descrizione Articolo 2\", "
            "\"Unita Misura\", \"Quantità\", \"Prezzo Unitario\", \"Codice IVA\", \"contropartita\", \"Stato riga\") "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        return false;
    int n = 0;
    for (const RigaContratto &r : std::as_const(righe)) {
        // Values are bound in the statement's column order; numbering from the list leaves no gap
        // where a row was taken out.
        q.aggiungi(codice)
            .aggiungi(cliente)
            .aggiungi(++n)
            .aggiungi(dataONull(r.dataInserimento))
            .aggiungi(r.articolo)
            .aggiungi(r.descrizione)
            .aggiungi(r.descrizione2)
            .aggiungi(r.unitaMisura)
            .aggiungi(r.quantita)
            .aggiungi(r.prezzo)
            .aggiungi(r.iva)
            .aggiungi(r.contropartita)
            .aggiungi(r.stato);
        // The old rows are already deleted here, so a false result must keep the surrounding save
        // from being committed.
        if (!q.esegui())
            return false;
    }
    return true;
}

bool ArchivioContratti::elimina(const QString &chiave)
{
    TransazioneAzienda tr(db());
    // The chain stops at the first failure, so the commit is reached only when both rows and
    // header are deleted. The rows are looked up by the normalised code: " ab1" becomes "AB1".
    return tr.valida() && cancellaRighe(formattaCodice(chiave), cliente()) && AnagraficaBase::elimina(chiave)
           && tr.commit();
}

std::optional<ArticoloContratto> ArchivioContratti::articolo(const QString &codice, const QString &cliente)
{
    const auto r = RicercaChiave::leggi(db(),
                                        QStringLiteral("Anagrafica Articoli"),
                                        RicercaChiave::codice(codice),
                                        {QStringLiteral("Descrizione Articolo"),
                                         QStringLiteral("Descrizione Articolo 2"),
                                         QStringLiteral("Unità di Misura"),
                                         QStringLiteral("Contropartita ricavo")});
    if (!r)
        return std::nullopt;
    ArticoloContratto a;
    a.descrizione = r->T(0);
    a.descrizione2 = r->T(1);
    a.unitaMisura = r->T(2);
    a.contropartita = r->T(3).trimmed();
    // An item without price data is still returned, with its price left at 0.
    if (const auto p = LeggiArticoloPrezzo(db(), codice))
        a.prezzo = DeterminaPrezzo(db(),
                                   *p,
                                   GetListinoCliFor(db(), QStringLiteral("C"), cliente),
                                   QStringLiteral("P"),
                                   QStringLiteral("C"),
                                   cliente);
    return a;
}
