/*
 * Stores the lines of one valued bill print in a shared work table, where rows are told apart by
 * workstation and run id. The constructor draws the id and the start time once, and each appended
 * line carries both. The save remembers the workstation it writes for, and the destructor removes
 * this run's rows for those workstations. The clear is a separate call: saving appends and
 * replaces nothing, so a caller that prints again under the same object clears first. The database
 * must outlive the object, since the destructor still uses it.
 */
#include "production/clsDistinteBasiVal.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/InserimentoRighe.h"
#include "core/db/TransazioneAzienda.h"
#include "production/EsecuzioniDistinte.h"

namespace {

const QString TabellaStampa = QStringLiteral("Elaborazione valorizzazione distinte");

} // namespace

clsDistinteBasiVal::clsDistinteBasiVal(DatabaseAzienda &db)
    : m_db(db)
    , m_esecuzione(EsecuzioniDistinte::nuovoId())
    , m_inizio(EsecuzioniDistinte::adesso())
{}

clsDistinteBasiVal::~clsDistinteBasiVal()
{
    // A destructor has no result to return, so a failed removal only leaves a warning in the log
    // and the loop goes on with the next workstation.
    for (const auto &postazione : std::as_const(m_postazioni))
        if (!EsecuzioniDistinte::rimuovi(m_db, TabellaStampa, postazione, m_esecuzione))
            qWarning("Elaborazione valorizzazione distinte: righe della stampa non rimosse");
}

EsitoDistinte clsDistinteBasiVal::AzzeraValorizzazioneDistinteBasi(const QString &clientName)
{
    if (!EsecuzioniDistinte::azzera(m_db, TabellaStampa, clientName, m_esecuzione))
        return EsitoDistinte::fallito(QStringLiteral("Stampa valorizzata: ") + m_db.ultimoErrore().descrizione);
    return {};
}

EsitoDistinte clsDistinteBasiVal::SalvaRecordValorizzazioneDistinte(const QString &clientName,
                                                                    const QList<RecordValorizzazioneDistinte> &righe)
{
    // Builds the failure when called, so it reports the database's latest error at that moment;
    // call it right after the failing step, before another statement can replace the text.
    const auto errore = [&] {
        return EsitoDistinte::fallito(QStringLiteral("Stampa valorizzata: ") + m_db.ultimoErrore().descrizione);
    };
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return errore();
    // Noted before the first insert, so that the destructor also covers a save that stops halfway.
    m_postazioni.insert(clientName);
    // Columns and values are paired by position alone: a column added here needs its value at the
    // same place in the list below. "TS" takes the unload kind and "TV" the valuation kind.
    InserimentoRighe ins(m_db,
                         TabellaStampa,
                         {QStringLiteral("ClientName"),
                          QStringLiteral("IDEsecuzione"),
                          QStringLiteral("Inizio esecuzione"),
                          QStringLiteral("Codice distinta"),
                          QStringLiteral("Descrizione Distinta"),
                          QStringLiteral("Quantità distinta"),
                          QStringLiteral("Progressivo"),
                          QStringLiteral("Tipo componente"),
                          QStringLiteral("Livello"),
                          QStringLiteral("Codice componente"),
                          QStringLiteral("Descrizione Componente"),
                          QStringLiteral("Unita Misura"),
                          QStringLiteral("Quantità"),
                          QStringLiteral("Costo Unitario"),
                          QStringLiteral("Costo"),
                          QStringLiteral("TS"),
                          QStringLiteral("TV"),
                          QStringLiteral("Fornitore Primario"),
                          QStringLiteral("Valore Distinta"),
                          QStringLiteral("Codice Riordino"),
                          QStringLiteral("Percentuale ricarico")});
    for (const auto &r : righe)
        if (!ins.aggiungi({clientName,
                           m_esecuzione,
                           m_inizio,
                           r.codiceDistinta,
                           r.descrizioneDistinta,
                           r.quantitaDistinta,
                           r.progressivo,
                           r.tipoComponente,
                           r.livello,
                           r.codiceComponente,
                           r.descrizioneComponente.left(61),
                           r.unitaMisura,
                           r.quantita,
                           r.costoUnitario,
                           r.costo,
                           r.tipoScarico,
                           r.tipoValorizzazione,
                           r.fornitorePrimario,
                           r.valoreDistinta,
                           r.codiceRiordino,
                           r.percentualeRicarico}))
            return errore();
    // The last block is closed before the commit; either one failing fails the whole save.
    if (!ins.concludi() || !tr.commit())
        return errore();
    return {};
}
