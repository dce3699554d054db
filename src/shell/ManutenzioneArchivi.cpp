/*
 * Carries out compaction, schema conversion and document repairs on a company database, and holds
 * the checks on who may ask for them. Compaction and conversion work through the connection
 * parameters while m_db is closed, then riapri() brings it back. The repairs need it open, so
 * recuperaECompatta() runs them last. Outcomes are shown to the user along the way, with the wait
 * cursor switched off before the messages of the compaction.
 */
#include "shell/ManutenzioneArchivi.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/CopieTemporanee.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/clsIni.h"
#include "core/db/CopieDatabase.h"
#include "core/db/Query.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/RigheDocumenti.h"
#include "shell/ConversioneArchivi.h"

#include <QFileInfo>

ManutenzioneArchivi::ManutenzioneArchivi(DatabaseAzienda &db,
                                         const ParametriConnessione &p,
                                         const QString &percorsoDatabase)
    : m_db(db)
    , m_p(p)
    , m_percorso(percorsoDatabase)
{}

const QStringList &ManutenzioneArchivi::archiviCompattabili()
{
    // The order is shared with operazioneCompattamento(): index 3 is "Provvigioni" here and
    // "COMPATTA PROVVIGIONI" there. An entry added or moved in one list must be added or moved in
    // the other.
    static const QStringList a = {QStringLiteral("Movimenti Magazzino"),
                                  QStringLiteral("Ordini a fornitori"),
                                  QStringLiteral("Impegni da clienti"),
                                  QStringLiteral("Provvigioni"),
                                  QStringLiteral("Documenti di trasporto"),
                                  QStringLiteral("Fatture"),
                                  QStringLiteral("Preventivi")};
    return a;
}

QString ManutenzioneArchivi::operazioneCompattamento(int indice)
{
    static const QStringList o = {QStringLiteral("COMPATTA MOVMAG"),
                                  QStringLiteral("COMPATTA ORDINI"),
                                  QStringLiteral("COMPATTA IMPEGNI"),
                                  QStringLiteral("COMPATTA PROVVIGIONI"),
                                  QStringLiteral("COMPATTA D.D.T"),
                                  QStringLiteral("COMPATTA FATTURE"),
                                  QStringLiteral("COMPATTA PREVENTIVI")};
    // An index outside the list gives an empty string instead of a failure.
    return o.value(indice);
}

bool ManutenzioneArchivi::passwordAmministratore(const QString &digitata)
{
    clsIni ini;
    ini.setFileName(Ambiente::cartellaProgramma() + QStringLiteral("/Corvella.ini"));
    ini.setApplicationKey(QStringLiteral("ParametriGenerali"));
    const QString attesa = ini.GetValueAllowStringEmpty(QStringLiteral("PasswordManutenzione"), QStringLiteral("turol"));
    // The setting may be stored empty, so an empty entry is refused first; otherwise it would
    // match.
    return !digitata.isEmpty() && digitata == attesa;
}

bool ManutenzioneArchivi::utenteAutorizzato(const QString &utente)
{
    // Letter case does not matter here, unlike in the password comparison.
    return utente.compare(QLatin1String("Supervisore"), Qt::CaseInsensitive) == 0;
}

void ManutenzioneArchivi::chiudi()
{
    // Must agree with the test in riapri(): a station released here is registered again there, and
    // a database that is not the session's is left out of both.
    if (&m_db == &Sessione::corrente().database())
        RilasciaPostazione();
    m_db.chiudi();
}

bool ManutenzioneArchivi::dellaSessione() const
{
    return &m_db == &Sessione::corrente().database();
}

bool ManutenzioneArchivi::riapri()
{
    // An open database is left as it is, and its station is not registered a second time.
    if (m_db.aperto())
        return true;
    if (!m_db.apri(m_p))
        return false;
    if (&m_db == &Sessione::corrente().database())
        RegistraPostazione(m_db);
    return true;
}

qint64 ManutenzioneArchivi::dimensione()
{
    // For SQLite the size is that of the file on disk and needs no connection.
    if (m_p.motore == MotoreDb::Sqlite)
        return QFileInfo(m_p.percorso).size();
    // A connection of its own, because m_db is closed while recuperaECompatta() asks for the size.
    // A failure gives 0, which then appears in the message as the size.
    DatabaseAzienda db;
    if (!db.apri(m_p))
        return 0;
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT pg_database_size(current_database())"), {}) || !q.next())
        return 0;
    return q.valore(0).toLongLong();
}

bool ManutenzioneArchivi::recuperaECompatta()
{
    avvisi().cursoreAttesa(true);
    chiudi();
    // Compaction rewrites the whole database, so it goes ahead only when the safety copy was made.
    bool ok = CreaCopiaSicurezzaBAK(m_p);
    if (ok) {
        // Taken before compacting; the final size is asked for afterwards, while the message is
        // being built.
        const qint64 prima = dimensione();
        ErroreDb e;
        ok = CopieDatabase::compatta(m_p, Ambiente::cartellaProgramma() + QStringLiteral("/TEMP.MDB"), &e);
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        if (ok)
            mostraInformazione(QStringLiteral("Compattazione di %1 completata con successo.\r\rDimensione iniziale del "
                                              "file:%2 byte\rDimensione finale del file: %3 byte")
                                   .arg(m_percorso)
                                   .arg(prima)
                                   .arg(dimensione()),
                               QStringLiteral("COMPATTAZIONE"));
        else
            erroreNonGestito(e, QStringLiteral("COMPATTAZIONE"));
    }
    avvisi().cursoreAttesa(true);
    // Reached after a failed copy or compaction too, since the database must come back into use.
    // If it does not open, the repairs cannot run and the method ends here.
    if (!riapri()) {
        avvisi().cursoreAttesa(false);
        erroreNonGestito(m_db.ultimoErrore(), QStringLiteral("Corvella"));
        return false;
    }
    const bool riparati = riparaDocumenti();
    avvisi().cursoreAttesa(false);
    return ok && riparati;
}

bool ManutenzioneArchivi::riparaDocumenti()
{
    // In this line and both loops a failure is remembered but stops nothing: the call stands left
    // of && ok, so the remaining tables are still repaired. With the operands swapped, the first
    // failure would skip all later calls.
    bool ok = AzzeraFlagEmessaFatturaDDT(m_db);
    // Each header table is paired with the letter passed as its document type; the discount loop
    // below uses the table name alone.
    const QList<QPair<QString, QString>> testate = {{QStringLiteral("Fatture"), QStringLiteral("F")},
                                                    {QStringLiteral("Documenti di trasporto"), QStringLiteral("D")},
                                                    {QStringLiteral("Ordini a Fornitori"), QStringLiteral("O")},
                                                    {QStringLiteral("Impegni da Clienti"), QStringLiteral("I")},
                                                    {QStringLiteral("Preventivi"), QStringLiteral("P")}};
    for (const auto &[tabella, tipo] : testate)
        ok = RipristinaNumeroMovimentoDocumenti(m_db, tabella, tipo) && ok;
    for (const auto &t : testate)
        ok = AllineaScontiTestataMovimenti(m_db, t.first) && ok;
    return ok;
}

bool ManutenzioneArchivi::converti(bool aumentaDecimali)
{
    avvisi().cursoreAttesa(true);
    chiudi();
    const QString modello = Ambiente::percorsoTemplate();
    const bool ok = EseguiAllineamentoArchivi(modello, m_p, m_percorso, aumentaDecimali);
    // The version is recorded only after a successful conversion, so a failed one is not marked as
    // done.
    if (ok)
        RegistraVersioneArchivi(modello, m_percorso);
    // A failed reopening is shown but does not change the result, which tells of the conversion
    // alone.
    if (!riapri())
        erroreNonGestito(m_db.ultimoErrore(), QStringLiteral("Corvella"));
    avvisi().cursoreAttesa(false);
    return ok;
}
