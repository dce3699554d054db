/*
 * Loads, saves and deletes one row of the merchandise group table, found by the group code plus
 * the subgroup held in m_sottogruppo. The caller sets the subgroup first, since carica, salvaRiga
 * and elimina take it from there. A load with a window token stamps the row and records whether it
 * was there; salvaRiga hands that record to the stamped writer.
 */
#include "items/GruppiMerceologici.h"

#include "core/Avvisi.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/ScritturaChiave.h"

namespace {

// The order matches the value lists {g, m_sottogruppo} passed beside it; changing one alone would
// pair values with the wrong columns.
const QStringList chiavi = {QStringLiteral("Codice Gruppo"), QStringLiteral("Codice Sottogruppo")};

} // namespace

GruppiMerceologici::GruppiMerceologici(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Gruppi Merceologici"), QStringLiteral("Codice Gruppo"))
{}

void GruppiMerceologici::impostaSottogruppo(const QString &sottogruppo)
{
    const QString s = formattaCodice(sottogruppo);
    // A group's own row carries one blank here, not empty text: "  " becomes " ", while " a1 "
    // becomes "A1".
    m_sottogruppo = s.isEmpty() ? QStringLiteral(" ") : s;
}

// nullopt stands both for a failed step and for a row that does not exist. Without a token the row
// is just read: no transaction, no stamp, nothing remembered for a later save.
std::optional<QVariantMap> GruppiMerceologici::carica(const QString &gruppo, std::optional<qint32> tokenFinestra)
{
    const QString g = formattaCodice(gruppo);
    std::optional<TransazioneAzienda> tr;
    if (tokenFinestra) {
        tr.emplace(db());
        if (!tr->valida() || !MarcaRecord(db(), ChiaveRecord{tabella(), chiavi, {g, m_sottogruppo}}, *tokenFinestra))
            return std::nullopt;
    }
    Query q(db());
    if (!q.esegui(QStringLiteral("SELECT \"Descrizione\", \"Note 1\", \"Note 2\" FROM \"Gruppi Merceologici\" WHERE "
                                 "\"Codice Gruppo\" = ? AND \"Codice Sottogruppo\" = ?"),
                  {g, m_sottogruppo}))
        return std::nullopt;
    std::optional<QVariantMap> riga;
    if (q.next())
        riga = QVariantMap{{QStringLiteral("Descrizione"), q.valore(0)},
                           {QStringLiteral("Note 1"), q.valore(1)},
                           {QStringLiteral("Note 2"), q.valore(2)}};
    // The read is finished before the transaction that holds it is committed.
    q.qt().finish();
    if (tr && !tr->commit())
        return std::nullopt;
    // Remembered only once the commit has succeeded, and also when no row was found, so a save of
    // a new key has its answer too.
    if (tokenFinestra)
        ricordaCaricata({g, m_sottogruppo}, riga.has_value());
    return riga;
}

AnagraficaBase::Esito GruppiMerceologici::salvaRiga(
    const QString &gruppo, const QString &descrizione, const QString &nota1, const QString &nota2, qint32 tokenFinestra)
{
    const QString g = formattaCodice(gruppo);
    const QVariantList chiave{g, m_sottogruppo};
    const QList<ScritturaChiave::Campo> campi{{QStringLiteral("Codice Gruppo"), g, true},
                                              {QStringLiteral("Codice Sottogruppo"), m_sottogruppo, true},
                                              {QStringLiteral("Descrizione"), descrizione.trimmed()},
                                              {QStringLiteral("Note 1"), nota1.trimmed()},
                                              {QStringLiteral("Note 2"), nota2.trimmed()}};
    ScritturaMarcata scrittura(db(), tokenFinestra);
    return esitoScrittura(scrittura.riga(tabella(), chiavi, chiave, campi, caricata(chiave)).salva(), chiave);
}

bool GruppiMerceologici::elimina(const QString &gruppo)
{
    TransazioneAzienda tr(db());
    if (!db().esegui(QStringLiteral("DELETE FROM \"Gruppi Merceologici\" WHERE \"Codice Gruppo\" = ? AND \"Codice "
                                    "Sottogruppo\" = ?"),
                     {formattaCodice(gruppo), m_sottogruppo})
        || !tr.commit())
        return false;
    // Reached only after the commit: a failed deletion keeps what the last load recorded.
    ricordaCaricata({}, false);
    return true;
}

// Both the blank and the empty subgroup are left out, so the group's own row does not count. A
// failed query also gives false.
bool GruppiMerceologici::haSottogruppi(const QString &gruppo)
{
    Query q(db());
    return q.esegui(QStringLiteral("SELECT 1 FROM \"Gruppi Merceologici\" WHERE \"Codice Gruppo\" = ? AND \"Codice "
                                   "Sottogruppo\" <> ' ' AND \"Codice Sottogruppo\" <> ''"),
                    {formattaCodice(gruppo)})
           && q.next();
}

QList<CampoRichiesto> GruppiMerceologici::richiesti()
{
    return {{QStringLiteral("txtCodiceGruppo"), QStringLiteral("Il CODICE GRUPPO e' un campo obbligatorio."), {}, true},
            {QStringLiteral("txtDescrizioneGruppo"), QStringLiteral("La DESCRIZIONE GRUPPO e' un campo obbligatorio.")}};
}
