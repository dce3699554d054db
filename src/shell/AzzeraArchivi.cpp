/*
 * Bulk resets, compactions and the stock rebuild for a company database. A text picks an operation
 * from a fixed table, and the public esegui() maps that operation and the chosen options to passes
 * that share one transaction. The passes read the rows concerned, correct the stock progressives
 * where needed, delete or retype rows, and add their outcome to m_esiti. The first pass that
 * returns false stops the rest, and the commit also requires that no statement failed along the
 * way. After a failure m_esiti is emptied, so its messages describe committed work alone.
 * CopiaSicurezzaArchivi() closes and reopens the database, so it has to run before esegui(), not
 * inside it.
 */
#include "shell/AzzeraArchivi.h"

#include "core/Avvisi.h"
#include "core/CopieTemporanee.h"
#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheContabili.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/RicalcoloProgressivi.h"
#include "rules/RicercheDocumenti.h"
#include "rules/SerieDocumenti.h"
#include "rules/ScritturaMovimenti.h"

#include <QHash>
#include <QSqlRecord>

#include <functional>

namespace {

// One row ties the text that selects an operation to its enum value and to the two texts shown for
// it. The pointers refer to string literals, so nothing here owns or frees memory.
struct Voce
{
    const char *testo;
    AzzeraArchivi::Operazione operazione;
    const char *didascalia;
    const char *descrizione;
};

// Looked up by text in daTesto() and by enum value in voce(), so the order of the rows does not
// matter but each text and each operation must appear once: both searches stop at the first match.
// The selecting texts are compared as Latin-1, while the title and description are decoded as
// UTF-8 because some hold accented letters.
const Voce voci[] = {
    {"AZZERA MAGAZZINO",
     AzzeraArchivi::Operazione::AzzeraMagazzino,
     "Azzeramento magazzino",
     "La procedura consente l'azzeramento dei dati della gestione del magazzino."},
    {"AZZERA VENDITE",
     AzzeraArchivi::Operazione::AzzeraVendite,
     "Azzeramento vendite",
     "La procedura consente l'azzeramento dei dati della gestione delle vendite."},
    {"AZZERA ORDINI",
     AzzeraArchivi::Operazione::AzzeraOrdini,
     "Azzeramento ordini/impegni",
     "La procedura consente l'azzeramento degli ordini/impegni e l'eliminazione dei loro movimenti di magazzino."},
    {"RICOSTRUISCI MAGAZZINO",
     AzzeraArchivi::Operazione::RicostruisciMagazzino,
     "Ricostruzione magazzino",
     "La procedura consente la ricostruzione della situazione del magazzino partendo dai movimenti di magazzino."},
    {"COMPATTA MOVMAG",
     AzzeraArchivi::Operazione::CompattaMovmag,
     "Compattamento movimenti magazzino",
     "Il compattamento scarica i movimenti di magazzino per i quali la data di registrazione risulta inferiore o "
     "uguale a quella sopra specificata ed aggiorna i progressivi di magazzino."},
    {"COMPATTA ORDINI",
     AzzeraArchivi::Operazione::CompattaOrdini,
     "Compattamento ordini",
     "Il compattamento elimina tutti gli ordini totalmente evasi fino alla data indicata."},
    {"COMPATTA IMPEGNI",
     AzzeraArchivi::Operazione::CompattaImpegni,
     "Compattamento impegni",
     "Il compattamento elimina tutti gli impegni totalmente evasi fino alla data indicata."},
    {"COMPATTA PROVVIGIONI",
     AzzeraArchivi::Operazione::CompattaProvvigioni,
     "Compattamento provvigioni",
     "Il compattamento elimina le provvigioni per le quali risultano incoerenze e quelle stampate in definitiva con "
     "data DOCUMENTO DI APPARTENENZA minore o uguale alla data limite sopra indicata."},
    {"COMPATTA D.D.T",
     AzzeraArchivi::Operazione::CompattaDdt,
     "Compattamento D.d.T.",
     "Il compattamento elimina i D.d.T. per i quali risultano incoerenze e quelli già fatturati o da fatturare fino "
     "alla data voluta."},
    {"COMPATTA FATTURE",
     AzzeraArchivi::Operazione::CompattaFatture,
     "Compattamento fatture",
     "Il compattamento elimina le fatture fino alla data voluta."},
    {"COMPATTA PREVENTIVI",
     AzzeraArchivi::Operazione::CompattaPreventivi,
     "Compattamento preventivi",
     "Il compattamento elimina tutti i preventivi fino alla data indicata."},
};

// Gives null for an operation without a row, as Nessuna is; didascalia() and descrizione() test
// for that and fall back to a general title and an empty text.
const Voce *voce(AzzeraArchivi::Operazione o)
{
    for (const Voce &v : voci)
        if (v.operazione == o)
            return &v;
    return nullptr;
}

// A Null date reads as the earliest: never after the limit.
bool dopo(const QDate &data, const QDate &limite)
{
    // The limit day itself is not after the limit: with a limit of 31 March, a document of 31
    // March gives false and can go, one of 1 April gives true and stays. An invalid limit sorts
    // before every valid date, so dated documents then stay and undated ones still go.
    return data.isValid() && data > limite;
}

} // namespace

// Keeps a reference, not a copy: the database object must outlive this one.
AzzeraArchivi::AzzeraArchivi(DatabaseAzienda &db)
    : m_db(db)
{}

AzzeraArchivi::Operazione AzzeraArchivi::daTesto(const QString &testo)
{
    // The match is exact, case and punctuation included: "COMPATTA D.D.T" is found, "COMPATTA
    // D.D.T." is not and gives Nessuna, for which esegui() runs no pass.
    for (const Voce &v : voci)
        if (testo == QLatin1String(v.testo))
            return v.operazione;
    return Operazione::Nessuna;
}

QString AzzeraArchivi::didascalia(Operazione o)
{
    const Voce *v = voce(o);
    return v ? QString::fromUtf8(v->didascalia) : QStringLiteral("Azzera Archivi");
}

QString AzzeraArchivi::descrizione(Operazione o)
{
    const Voce *v = voce(o);
    return v ? QString::fromUtf8(v->descrizione) : QString();
}

// Runs one statement with its values bound to the ? markers in order. The count is written on
// success alone, so a caller must not read it after a false result.
bool AzzeraArchivi::esegui(const QString &sql, const QVariantList &valori, int *conteggio)
{
    Query q(m_db);
    if (!q.esegui(sql, valori))
        return false;
    if (conteggio)
        *conteggio = q.righeInteressate();
    return true;
}

namespace {

// What each pass tells when it ends: its title when the table is empty, its "nothing" message,
// its "done" message with its title, and the word before the count.
struct TestiPasso
{
    const char *titoloVuoto;
    const char *nulla;
    const char *fatto;
    const char *titoloFatto;
    // Passes that set values to zero instead of deleting rows give their own word here; the others
    // leave it out and take this default.
    const char *parola = "Eliminati n. ";
    const char *chiusura = " record";
};

// Built once, at the first call, and keyed by the pass code given to esito(). A new pass needs its
// row here first: looking up a missing code yields null text pointers, which esito() would then
// read.
const QHash<QString, TestiPasso> &testiPassi()
{
    static const QHash<QString, TestiPasso> t = {
        {"P1",
         {"Azzeramento testate Preventivi",
          "Nessun record Testate Preventivi eliminabile.",
          "Eliminazione testate Preventivi completata con successo.",
          "Cancellazioni magazzino"}},
        {"P2",
         {"Azzeramento testate impegni da clienti",
          "Nessun record Testate Impegni eliminabile.",
          "Eliminazione testate Impegni da Clienti completata con successo.",
          "Cancellazioni magazzino"}},
        {"P3",
         {"Azzeramento righi impegni",
          "Nessuna record Righi Impegni eliminabile.",
          "Eliminazione delle righe impegni completata con successo.",
          "Cancellazioni magazzino"}},
        {"P4",
         {"Azzeramento testate ordini a fornitori",
          "Nessun record Testate Ordini eliminabile",
          "Eliminazione testate Ordini a Fornitori completata con successo.",
          "Cancellazioni magazzino"}},
        {"P5",
         {"Azzeramento righi ordini",
          "Nessun record Righi Ordini eliminabile.",
          "Eliminazione delle righe ordini completata con successo.",
          "Cancellazioni magazzino"}},
        {"P6",
         {"Eliminazione testate fatture",
          "Nessun record Testate Fatture eliminabile.",
          "Eliminazione testate Fatture completata con successo.",
          "Cancellazioni magazzino"}},
        {"P7",
         {"Eliminazione Testate D.d.T.",
          "Nessun record Testate D.d.T. eliminabile.",
          "Eliminazione testate D.d.T. completata con successo.",
          "Cancellazioni magazzino"}},
        {"P8",
         {"Azzeramento movimenti magazzino",
          "Nessun record 'Movimenti Di Magazzino' eliminabile.",
          "Eliminazione dei movimenti di magazzino completata con successo.",
          "Cancellazioni magazzino"}},
        {"P9",
         {"Azzeramento scadenze",
          "Nessun record scadenze eliminabile.",
          "Eliminazione delle SCADENZE completata con successo.",
          "Cancellazione vendite"}},
        {"P11",
         {"Azzeramento testate provvigioni",
          "Nessun record Testata Provvigione eliminabile.",
          "Eliminazione Testate Provvigioni completata con successo.",
          "Cancellazioni vendite"}},
        {"P12",
         {"Azzeramento righe provvigioni",
          "Nessun record Righe Provvigioni eliminabile.",
          "Eliminazione delle RIGHE PROVVIGIONI completata con successo.",
          "Cancellazioni vendite"}},
        {"P13",
         {"Azzeramento righe ordini",
          "Nessun record agenti con provvigioni maturate azzerabile.",
          "Azzeramento delle provvigioni maturate completata con successo.",
          "Cancellazioni vendite",
          "Azzerati n. "}},
        {"R1",
         {"Azzeramento contabile articoli",
          "Nessun record contabile articoli eliminabile.",
          "Azzeramento contabile articoli completato con successo.",
          "Cancellazioni magazzino"}},
        {"R2",
         {"Azzeramento dati contabili anagrafica articoli",
          "Nessun record dati contabili in anagrafica articoli azzerabile.",
          "Azzeramento dati contabili in anagrafica articoli completato con successo.",
          "Cancellazioni magazzino",
          "Azzerati n. ",
          " records."}},
        {"R3",
         {"Ricostruzione dati contabili articoli",
          "",
          "Ricostruzione dati contabili completata con successo.",
          "Ricostruzione dati contabili articoli",
          "Movimentati n. "}},
    };
    return t;
}

} // namespace

// An empty table wins over the count, then a count below 1 gives the "nothing" text, and the rest
// gives the "done" text with the number. P2 with 12 headers deleted ends in "Eliminati n. 12
// record", P13 with 4 agents in "Azzerati n. 4 record". R3 has an empty "nothing" text, which the
// second test skips.
void AzzeraArchivi::esito(const QString &passo, int conteggio, bool vuoto)
{
    const TestiPasso &t = testiPassi()[passo];
    if (vuoto)
        m_esiti.append({QStringLiteral("Archivio vuoto."), QString::fromUtf8(t.titoloVuoto), true});
    else if (conteggio < 1 && *t.nulla)
        m_esiti.append({QString::fromUtf8(t.nulla), QStringLiteral("Corvella"), false});
    else
        m_esiti.append({QString::fromUtf8(t.fatto) + QStringLiteral("\r") + QString::fromUtf8(t.parola)
                            + QString::number(conteggio) + QString::fromUtf8(t.chiusura),
                        QString::fromUtf8(t.titoloFatto),
                        false});
}

// Asks for at most one row, so a large table costs no full count. The answer is written only when
// the query ran; the return value tells whether it can be read. The table name goes into the SQL
// text itself, so it must be a fixed name, as it is in the calls here.
bool AzzeraArchivi::vuota(const QString &tabella, bool *vuota)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT 1 FROM \"%1\" LIMIT 1").arg(tabella), {}))
        return false;
    *vuota = !q.next();
    return true;
}

bool AzzeraArchivi::CopiaSicurezzaArchivi(DatabaseAzienda &db)
{
    // Copied before the close, because both the backup and the reopening need the parameters.
    const ParametriConnessione p = db.parametri();
    // Compared by address: the workstation is released and registered again only when the database
    // passed is the session's own object.
    const bool sessione = &db == &Sessione::corrente().database();
    if (sessione)
        RilasciaPostazione();
    db.chiudi();
    // The result is kept aside and returned at the end, so the database is opened again even when
    // the copy failed.
    const bool copia = CreaCopiaSicurezzaBAK(p);
    if (!db.apri(p)) {
        erroreNonGestito(db.ultimoErrore(), QStringLiteral("Corvella"));
        return false;
    }
    // A failed registration is deliberately ignored here: the return value speaks of the copy
    // alone.
    if (sessione)
        (void) RegistraPostazione(db);
    return copia;
}

// A failed query and a missing row both give an invalid date, so the caller cannot tell one from
// the other.
QDate AzzeraArchivi::GetDataUltimoScarico()
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Data ultimo scarico magazzino\" FROM \"Tabella Azienda\" LIMIT 1"), {})
        || !q.next())
        return {};
    return TestoInData(q.valore(0));
}

// There is no WHERE, so every row of the table takes the date. When CompattaMovmag calls it, the
// update belongs to the same transaction as the deletions and is undone with them.
bool AzzeraArchivi::SetDataUltimoScarico(const QDate &data)
{
    return esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Data ultimo scarico magazzino\" = ?"), {data});
}

namespace {

// A document's rows by number, series (empty, blank or Null alike) and row letter.
QString righeDelDocumento()
{
    // The markers must stay in the order number, series, type, because chiaveDocumento() supplies
    // the values in that order. Change the two together.
    return QStringLiteral("\"Numero\" = ? AND %1 AND \"Tipo documento\" = ?")
        .arg(CondizioneSerie(QStringLiteral("\"Serie\""), QString()));
}

QVariantList chiaveDocumento(qint64 numero, const QString &serie, const QString &tipo)
{
    // The series passes through ValoreSerie() to suit the condition built by CondizioneSerie(); a
    // raw series bound here could miss rows that the condition treats as equal.
    return {numero, ValoreSerie(serie), tipo};
}

} // namespace

// Works in four steps: read the document's rows, take them off the progressives, write the
// fulfilled part of orders and commitments as a new movement, delete the old rows. The rows are
// read into memory first because the middle steps need them. A document without rows passes
// through and gives true.
bool AzzeraArchivi::EliminaMovmag(qint64 numero, const QString &serie, const QString &tipo)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT %1 FROM \"Movimenti Magazzino\" WHERE %2 ORDER BY \"Numero Riga\"")
                      .arg(RigaMagazzino::elencoColonne(), righeDelDocumento()),
                  chiaveDocumento(numero, serie, tipo)))
        return false;
    QList<RigaMagazzino> righe;
    while (q.next())
        righe << RigaMagazzino::daRecord(q.qt().record());
    // The rows leave the stock progressives with the ledger, as a rebuild would count them.
    if (!ApplicaMovimentiAProgressivi(m_db, righe, true))
        return false;
    // The fulfilled part of one order or commitment becomes one ordinary movement.
    std::optional<qint32> nuovo;
    // Row number inside the new movement, raised only for rows that are written, so it has no
    // gaps. With fulfilled quantities 5, 0 and 3, the first and third rows become rows 0 and 1 of
    // the same movement.
    int contatore = 0;
    if (tipo == QLatin1String("O") || tipo == QLatin1String("I"))
        for (const RigaMagazzino &r : std::as_const(righe)) {
            // Nothing was fulfilled on this row, so nothing has to survive the deletion.
            if (r.quantitaEvasa <= 0)
                continue;
            // The number is requested at the first fulfilled row and reused for the next ones; a
            // document with nothing fulfilled requests none. No number means the whole operation
            // fails.
            if (!nuovo && !(nuovo = GetNuovoNumeroMovimento(m_db)))
                return false;
            if (!ScriviMovimentoMagazzino(m_db,
                                          QStringLiteral("Cancellazioni magazzino"),
                                          r,
                                          *nuovo,
                                          contatore++,
                                          std::nullopt,
                                          false,
                                          r.quantitaEvasa))
                return false;
        }
    // Deletes by the document's key after the new movement was written, so that movement must not
    // carry the same number, series and type, or it would be deleted too.
    return esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\" WHERE %1").arg(righeDelDocumento()),
                  chiaveDocumento(numero, serie, tipo));
}

// Only the type changes, and the progressives are not touched. Afterwards the rows are no longer
// found under the document's own type, but passoMovimenti() still takes them, since it includes
// type 'M'.
bool AzzeraArchivi::IntoMovmag(qint64 numero, const QString &serie, const QString &tipo)
{
    return esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Tipo documento\" = 'M' WHERE %1")
                      .arg(righeDelDocumento()),
                  chiaveDocumento(numero, serie, tipo));
}

// Counts the rows not yet printed, with Null read as not printed: values 1, 1 and Null count 1 and
// give false. A failed read gives false as well, so a caller that must tell the two apart has to
// pass ok and test it.
bool AzzeraArchivi::ProvStampate(qint32 numero, bool *ok)
{
    Query q(m_db);
    const bool letto = q.esegui(QStringLiteral(
                                    "SELECT COUNT(*) FROM \"Provvigioni Righe\" WHERE \"Numero Provvigione\" = ? "
                                    "AND COALESCE(\"Stampata\", 0) = 0"),
                                {numero})
                       && q.next();
    if (ok)
        *ok = letto;
    return letto && q.valore(0).toLongLong() == 0;
}

// Leaves the header in "Provvigioni Testate" to the caller; passoProvvigioni() deletes it right
// after.
bool AzzeraArchivi::EliminaRigheProv(qint32 numero)
{
    return esegui(QStringLiteral("DELETE FROM \"Provvigioni Righe\" WHERE \"Numero Provvigione\" = ?"), {numero});
}

// Loads the headers into a list, so passoDocumenti() can delete from the same table without a
// query still reading it.
bool AzzeraArchivi::leggiTestate(const QString &tabella, QList<Testata> &testate)
{
    Query q(m_db);
    // The invoicing mark is read from the transport documents alone; the other tables are queried
    // without that column and their headers carry 0.
    const bool ddt = tabella == QLatin1String("Documenti di trasporto");
    if (!q.esegui(QStringLiteral("SELECT \"Numero\", \"Serie\", \"data\"%1 FROM \"%2\" ORDER BY \"Numero\", \"Serie\"")
                      .arg(ddt ? QStringLiteral(", \"Emessa fattura\"") : QString(), tabella),
                  {}))
        return false;
    while (q.next())
        testate.append({q.intero(QStringLiteral("Numero")),
                        q.testo(QStringLiteral("Serie")),
                        q.data(QStringLiteral("data")).date(),
                        ddt ? int(q.intero(QStringLiteral("Emessa fattura"))) : 0});
    return true;
}

// Uses the same series condition as the warehouse rows, so a header and its rows are matched by
// one rule.
bool AzzeraArchivi::eliminaTestata(const QString &tabella, const Testata &t)
{
    return esegui(QStringLiteral("DELETE FROM \"%1\" WHERE \"Numero\" = ? AND %2")
                      .arg(tabella, CondizioneSerie(QStringLiteral("\"Serie\""), QString())),
                  {t.numero, ValoreSerie(t.serie)});
}

// Handles the headers of one document type in two ways. With azzera it empties the table and
// ignores the dates and the fulfilment state; without it, it weighs each document and treats its
// warehouse rows along with the header.
bool AzzeraArchivi::passoDocumenti(
    const QString &passo, const QString &tabella, const QString &tipo, const Scelte &s, bool azzera)
{
    QList<Testata> testate;
    if (!leggiTestate(tabella, testate))
        return false;
    if (testate.isEmpty()) {
        esito(passo, 0, true);
        return true;
    }
    // The warehouse rows are left alone here. In the resets the callers follow up with
    // passoRigheEvase() for commitments and orders, and with passoMovimenti() for invoices and
    // transport documents.
    if (azzera) {
        int n = 0;
        if (!esegui(QStringLiteral("DELETE FROM \"%1\"").arg(tabella), {}, &n))
            return false;
        esito(passo, n);
        return true;
    }
    int eliminate = 0;
    for (const Testata &t : std::as_const(testate)) {
        // Starts from the common limit for each document, so a limit chosen for one transport
        // document does not carry over to the next.
        QDate limite = s.limite;
        bool provaData = true;
        // Two limits apply, by invoicing mark. With limiteFatturati at 28 February and
        // limiteNonFatturati at 31 March, a document of 10 March stays if its mark is 1 and goes
        // if its mark is 0 or 2.
        if (tipo == QLatin1String("D")) {
            // Invoiced documents by their own limit; any other mark (a deferred invoicing left
            // half-way) whatever the date.
            if (t.emessaFattura == 1)
                limite = s.limiteFatturati;
            else if (t.emessaFattura == 0 || t.emessaFattura == 2)
                limite = s.limiteNonFatturati;
            else
                provaData = false;
        }
        // Orders and commitments go only when their rows are reported as "E". The eliminaTutto
        // option skips this check, but the date check below still applies.
        if ((tipo == QLatin1String("I") || tipo == QLatin1String("O")) && !s.eliminaTutto
            && GetRigheImpegnoDocumento(m_db, QString::number(t.numero), t.serie, tipo) != QLatin1String("E"))
            continue;
        // A document dated on the limit day, or without a date, does not stop here and is deleted.
        if (provaData && dopo(t.data, limite))
            continue;
        // Rows of transport documents and invoices stay in the ledger as ordinary movements, so
        // stock does not change. For the other types the rows leave both the ledger and the
        // progressives.
        const bool righe = tipo == QLatin1String("D") || tipo == QLatin1String("F")
                               ? IntoMovmag(t.numero, t.serie, tipo)
                               : EliminaMovmag(t.numero, t.serie, tipo);
        // Leaves at the first failure without reporting a count; the documents already deleted in
        // this loop are undone with the transaction.
        if (!righe || !eliminaTestata(tabella, t))
            return false;
        ++eliminate;
    }
    esito(passo, eliminate);
    return true;
}

// Does for all rows of one type what EliminaMovmag() does for a single document. It needs no
// header, so it can run after passoDocumenti() has emptied the header table.
bool AzzeraArchivi::passoRigheEvase(const QString &passo, const QString &tipo)
{
    // Refers to the whole movement table, not to this type: if it holds only other types, the pass
    // goes on and reports a count of 0 instead of an empty archive.
    bool vuoto = false;
    if (!vuota(QStringLiteral("Movimenti Magazzino"), &vuoto))
        return false;
    if (vuoto) {
        esito(passo, 0, true);
        return true;
    }
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT %1 FROM \"Movimenti Magazzino\" WHERE \"Tipo documento\" = ? ORDER BY "
                                 "\"Numero Movimento\", \"Numero Riga\"")
                      .arg(RigaMagazzino::elencoColonne()),
                  {tipo}))
        return false;
    QList<RigaMagazzino> righe;
    while (q.next())
        righe << RigaMagazzino::daRecord(q.qt().record());
    // Every row deleted leaves the progressives too (its ordered or committed quantity), as P8
    // takes its rows off; the fulfilled part then comes back as an ordinary movement.
    if (!ApplicaMovimentiAProgressivi(m_db, righe, true))
        return false;
    for (const RigaMagazzino &r : std::as_const(righe)) {
        if (r.quantitaEvasa <= 0)
            continue;
        // Each fulfilled row gets a movement number of its own and is written as row 0, unlike
        // EliminaMovmag(), which groups a document's rows. Two rows with fulfilled quantities 4
        // and 2 make two movements of one row each.
        const auto n = GetNuovoNumeroMovimento(m_db);
        if (!n
            || !ScriviMovimentoMagazzino(
                m_db, QStringLiteral("Cancellazioni magazzino"), r, *n, 0, std::nullopt, false, r.quantitaEvasa))
            return false;
    }
    int n = 0;
    // The deletion takes the whole type, so the movements just written must have another type to
    // survive. The count covers the deleted rows, not the new ones.
    if (!esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\" WHERE \"Tipo documento\" = ?"), {tipo}, &n))
        return false;
    esito(passo, n);
    return true;
}

// Removes ledger rows of ordinary movements, invoices and transport documents, either all of them
// or up to a date. The limit is read only when compatta is true, so the reset can pass an empty
// date.
bool AzzeraArchivi::passoMovimenti(bool compatta, const QDate &limite)
{
    bool vuoto = false;
    if (!vuota(QStringLiteral("Movimenti Magazzino"), &vuoto))
        return false;
    if (vuoto) {
        esito(QStringLiteral("P8"), 0, true);
        return true;
    }
    QVariantList valori;
    // Order and commitment rows, types 'O' and 'I', are outside this list and stay in the ledger.
    QString dove = QStringLiteral("\"Tipo documento\" IN ('D', 'F', 'M')");
    if (compatta) {
        // A row without a date counts as the earliest.
        dove += QStringLiteral(" AND (\"Data Registrazione\" IS NULL OR \"Data Registrazione\" <= ?)");
        // Added together with the condition that holds its marker, so the number of values matches
        // the number of markers in both modes.
        valori << limite;
    }
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT %1 FROM \"Movimenti Magazzino\" WHERE %2 ORDER BY \"Numero Movimento\", "
                                 "\"Numero Riga\"")
                      .arg(RigaMagazzino::elencoColonne(), dove),
                  valori))
        return false;
    QList<RigaMagazzino> righe;
    // Remembers the answer for each reason code, so the lookup runs once per code and not once per
    // row: 1000 rows with 3 codes need 3 lookups.
    QHash<QString, bool> ordinatoImpegnato;
    while (q.next()) {
        RigaMagazzino r = RigaMagazzino::daRecord(q.qt().record());
        auto it = ordinatoImpegnato.find(r.causale);
        if (it == ordinatoImpegnato.end())
            it = ordinatoImpegnato.insert(r.causale, IsCausaleMovimentaOrdinatoImpegnato(m_db, r.causale));
        // Rows whose reason moves ordered or committed quantities stay in the ledger. They are
        // left out of this list, so they are neither taken off the progressives nor deleted.
        if (!*it)
            righe << r;
    }
    // Taken off the stock as they go: what stays is the stock of the rows that remain.
    if (!ApplicaMovimentiAProgressivi(m_db, righe, true))
        return false;
    // Prepared once and run for each row. The rows go one by one, by movement and row number,
    // because the choice by reason was made in the loop above and not in SQL; a single DELETE with
    // the same WHERE would also remove the rows held back.
    Query d(m_db);
    if (!d.prepara(QStringLiteral(
            "DELETE FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ? AND \"Numero Riga\" = ?")))
        return false;
    for (const RigaMagazzino &r : std::as_const(righe)) {
        d.aggiungi(r.numeroMovimento).aggiungi(r.numeroRiga);
        if (!d.esegui())
            return false;
    }
    esito(QStringLiteral("P8"), int(righe.size()));
    return true;
}

// The reset clears headers, rows and the agents' totals. The compaction removes single
// commissions, those fully printed and not after the limit, and leaves the agents' totals as they
// are.
bool AzzeraArchivi::passoProvvigioni(bool azzera, const QDate &limite)
{
    bool vuoto = false;
    if (!vuota(QStringLiteral("Provvigioni Testate"), &vuoto))
        return false;
    // Tested before the empty check on purpose: even without headers there may be leftover rows or
    // agents' totals to clear. Here an empty header table changes the message of P11 and nothing
    // else.
    if (azzera) {
        int testate = 0, righe = 0, agenti = 0;
        if (!esegui(QStringLiteral("DELETE FROM \"Provvigioni Testate\""), {}, &testate)
            || !esegui(QStringLiteral("DELETE FROM \"Provvigioni Righe\""), {}, &righe)
            || !esegui(QStringLiteral("UPDATE \"Anagrafica Agenti\" SET \"Imponibile provvigioni\" = 0, "
                                      "\"Provvigioni maturate\" = 0"),
                       {},
                       &agenti))
            return false;
        esito(QStringLiteral("P11"), testate, vuoto);
        esito(QStringLiteral("P12"), righe);
        esito(QStringLiteral("P13"), agenti);
        return true;
    }
    if (vuoto) {
        esito(QStringLiteral("P11"), 0, true);
        return true;
    }
    Query q(m_db);
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Numero Provvigione\", \"Data Documento\" FROM \"Provvigioni Testate\" ORDER BY "
                      "\"Numero Provvigione\""),
                  {}))
        return false;
    // The numbers are collected first and deleted after the loop, so no header disappears while
    // the query is still reading the table.
    QList<qint32> da;
    while (q.next()) {
        const qint32 n = qint32(q.intero(QStringLiteral("Numero Provvigione")));
        bool ok = false;
        const bool stampate = ProvStampate(n, &ok);
        // Without this test a failed read would look like a commission not yet printed and be
        // passed over in silence.
        if (!ok)
            return false;
        // A commission without rows counts as printed, so a header left alone goes too when its
        // date is missing or within the limit.
        if (stampate && !dopo(q.data(QStringLiteral("Data Documento")).date(), limite))
            da << n;
    }
    for (qint32 n : std::as_const(da))
        if (!EliminaRigheProv(n)
            || !esegui(QStringLiteral("DELETE FROM \"Provvigioni Testate\" WHERE \"Numero Provvigione\" = ?"), {n}))
            return false;
    esito(QStringLiteral("P11"), int(da.size()));
    return true;
}

// Deletes the accounting rows of the items but only clears fields on the items themselves, which
// stay. With costi false the last two purchase costs are left out of the UPDATE.
bool AzzeraArchivi::azzeraProgressivi(bool costi)
{
    bool vuoti = false, senzaArticoli = false;
    int righe = 0, articoli = 0;
    // Before a rebuild the last two costs stay: it replaces them where a row sets them, and a
    // cost set up on an item never bought is all its last-cost valuation has.
    const QString ultimiCosti = costi ? QStringLiteral(
                                    "\"Ultimo Costo Acquisto\" = 0, \"Penultimo costo acquisto\" = 0, ")
                                      : QString();
    // The order of this chain matters: both tables are tested for emptiness before the DELETE,
    // since afterwards the first would be empty in every case and the message would be wrong. A
    // failure at one step skips the rest.
    if (!vuota(QStringLiteral("Contabile Articoli"), &vuoti)
        || !vuota(QStringLiteral("Anagrafica Articoli"), &senzaArticoli)
        || !esegui(QStringLiteral("DELETE FROM \"Contabile Articoli\""), {}, &righe)
        || !esegui(QStringLiteral(
                       "UPDATE \"Anagrafica Articoli\" SET \"Data Ultimo Acquisto\" = NULL, %1"
                       "\"Tot fiscale qta car\" = 0, \"Tot fiscale val car\" = 0, \"Qta car ultimo mese\" = 0, "
                       "\"Val car ultimo mese\" = 0")
                       .arg(ultimiCosti),
                   {},
                   &articoli))
        return false;
    esito(QStringLiteral("R1"), righe, vuoti);
    esito(QStringLiteral("R2"), articoli, senzaArticoli);
    return true;
}

// Expects the progressives to be cleared already: both calls in esegui() run azzeraProgressivi()
// first and come here only if it succeeded.
bool AzzeraArchivi::ricostruisci()
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\""), {}) || !q.next())
        return false;
    // Used for the message alone; the rebuild runs even when there are no movements.
    const int movimenti = int(q.valore(0).toLongLong());
    if (!RicostruisciProgressivi(m_db))
        return false;
    // Must come right before the test below, which extends the last message in the list and relies
    // on it being the one for R3.
    esito(QStringLiteral("R3"), movimenti, movimenti == 0);
    if (movimenti > 0)
        // The reasons that keep no movement ("Funzionamento" "M") changed the stock without a
        // row: a rebuild cannot bring that back.
        m_esiti.last().testo += QStringLiteral("\rI movimenti delle causali senza memorizzazione (funzionamento \"M\") "
                                               "non sono nell'archivio movimenti: il loro effetto non è ricostruito.");
    return true;
}

bool AzzeraArchivi::esegui(Operazione o, const Scelte &s)
{
    // The object can be used for several runs, so the messages of the previous one are dropped
    // first.
    m_esiti.clear();
    // Number of failed statements before the run. It is compared again before the commit, so a
    // failure that a pass did not report still prevents it.
    const quint64 fallite = IstruzioniFallite();
    bool ok = true;
    {
        // Lives in its own block, so the transaction object is gone before the error message opens
        // and waits for the user.
        TransazioneAzienda tr(m_db);
        ok = tr.valida();
        // Runs the function at once, and only if all went well so far: after a failure the later
        // calls do nothing. Because nothing is stored for later, the lambdas can capture by
        // reference.
        const auto passo = [&](const std::function<bool()> &f) { ok = ok && f(); };
        switch (o) {
        case Operazione::AzzeraMagazzino:
            if (s.azzeraContabile)
                passo([&] { return azzeraProgressivi(); });
            if (s.cancellaMag) {
                passo([&] {
                    return passoDocumenti(QStringLiteral("P6"), QStringLiteral("Fatture"), QStringLiteral("F"), s, true);
                });
                passo([&] {
                    return passoDocumenti(QStringLiteral("P7"),
                                          QStringLiteral("Documenti di trasporto"),
                                          QStringLiteral("D"),
                                          s,
                                          true);
                });
                passo([&] { return passoMovimenti(false, {}); });
                // Has to follow the deletions: it clears the progressives and counts them again
                // from the rows that remain, such as orders and commitments.
                passo([&] { return azzeraProgressivi() && ricostruisci(); });
            }
            break;
        case Operazione::AzzeraVendite:
            // Emptiness is read before the DELETE, as it could not be known afterwards.
            if (s.azzeraScadenze)
                passo([&] {
                    bool vuoto = false;
                    int n = 0;
                    if (!vuota(QStringLiteral("Scadenziario"), &vuoto)
                        || !esegui(QStringLiteral("DELETE FROM \"Scadenziario\""), {}, &n))
                        return false;
                    esito(QStringLiteral("P9"), n, vuoto);
                    return true;
                });
            // Adds no message to the list. If the instalments were deleted just above, its UPDATE
            // finds no rows and still succeeds.
            if (s.azzeraDistinte)
                passo([&] {
                    // No instalment stays presented in a list that no longer exists; what was
                    // paid and issued stays.
                    return esegui(QStringLiteral("DELETE FROM \"Distinte\""))
                           && esegui(QStringLiteral("DELETE FROM \"Distinte Righe\""))
                           && esegui(QStringLiteral(
                                         "UPDATE \"Scadenziario\" SET \"Distinta\" = ?, \"Tipo presentazione\" = NULL, "
                                         "\"Codice Banca presentazione\" = NULL, \"Codice Agenzia presentazione\" = "
                                         "NULL, \"Data presentazione\" = NULL, \"Progressivo Distinta\" = 0"),
                                     {false});
                });
            if (s.azzeraProvvigioni)
                passo([&] { return passoProvvigioni(true, {}); });
            break;
        case Operazione::AzzeraOrdini:
            // Two passes are needed, because the first deletes just the headers in reset mode; the
            // second settles the warehouse rows and keeps what was fulfilled. Orders follow the
            // same pattern below.
            if (s.azzeraImpegni) {
                passo([&] {
                    return passoDocumenti(QStringLiteral("P2"),
                                          QStringLiteral("Impegni da Clienti"),
                                          QStringLiteral("I"),
                                          s,
                                          true);
                });
                passo([&] { return passoRigheEvase(QStringLiteral("P3"), QStringLiteral("I")); });
            }
            if (s.azzeraOrdini) {
                passo([&] {
                    return passoDocumenti(QStringLiteral("P4"),
                                          QStringLiteral("Ordini a Fornitori"),
                                          QStringLiteral("O"),
                                          s,
                                          true);
                });
                passo([&] { return passoRigheEvase(QStringLiteral("P5"), QStringLiteral("O")); });
            }
            break;
        case Operazione::RicostruisciMagazzino:
            // Passes false to keep the last two purchase costs, unlike the warehouse reset, which
            // clears them.
            if (s.ricostruisci)
                passo([&] { return azzeraProgressivi(false) && ricostruisci(); });
            break;
        // Quotations have neither a fulfilment check nor a special limit in passoDocumenti(): the
        // date alone decides.
        case Operazione::CompattaPreventivi:
            passo([&] {
                return passoDocumenti(QStringLiteral("P1"), QStringLiteral("Preventivi"), QStringLiteral("P"), s, false);
            });
            break;
        case Operazione::CompattaImpegni:
            passo([&] {
                return passoDocumenti(QStringLiteral("P2"),
                                      QStringLiteral("Impegni da Clienti"),
                                      QStringLiteral("I"),
                                      s,
                                      false);
            });
            break;
        case Operazione::CompattaOrdini:
            passo([&] {
                return passoDocumenti(QStringLiteral("P4"),
                                      QStringLiteral("Ordini a Fornitori"),
                                      QStringLiteral("O"),
                                      s,
                                      false);
            });
            break;
        case Operazione::CompattaProvvigioni:
            passo([&] { return passoProvvigioni(false, s.limite); });
            break;
        case Operazione::CompattaFatture:
            passo([&] {
                return passoDocumenti(QStringLiteral("P6"), QStringLiteral("Fatture"), QStringLiteral("F"), s, false);
            });
            break;
        case Operazione::CompattaDdt:
            passo([&] {
                return passoDocumenti(QStringLiteral("P7"),
                                      QStringLiteral("Documenti di trasporto"),
                                      QStringLiteral("D"),
                                      s,
                                      false);
            });
            break;
        case Operazione::CompattaMovmag:
            // The date is stored only after the movements were removed, and in the same
            // transaction, so it cannot be ahead of the ledger.
            passo([&] { return passoMovimenti(true, s.limite) && SetDataUltimoScarico(s.limite); });
            break;
        case Operazione::Nessuna:
            break;
        }
        // The commit comes last in the chain, so it is not attempted when a pass or any statement
        // failed.
        ok = ok && IstruzioniFallite() == fallite && tr.commit();
    }
    // Passes that finished before the failure had already added their messages; these are dropped,
    // as that work was not committed.
    if (!ok) {
        m_esiti.clear();
        avvisi().beep();
        const ErroreDb &e = m_db.ultimoErrore();
        // A lock held by another user gets its own text, since trying again later can help; the
        // other errors show their code.
        mostraErrore(e.numero == ErroreDb::BloccatoDaAltroUtente
                         ? QStringLiteral(
                             "Operazione Impossibile. Gli archivi azienda sono in uso da qualche programma.")
                         : QStringLiteral("Codice errore : ") + QString::number(e.numero)
                               + QStringLiteral("\nNessun dato è stato modificato."),
                     QStringLiteral("Corvella"));
    }
    return ok;
}
