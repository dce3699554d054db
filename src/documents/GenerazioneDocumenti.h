#pragma once

#include "core/Avvisi.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DatabaseAzienda;
class DocumentoVendita;
struct RigaDocumento;
struct SorgenteDocumento;

// The generation driver: reads a plan, builds each planned document through the document engine
// with no window (the checks and proposals of a typed document; messages and questions go to the
// run's log, questions taking their default answer) and saves it. The sources are marked, and a
// planned number is taken, only inside the transaction that saves the document: a source marked
// meanwhile or a number taken meanwhile leaves the document unsaved, its sources as they were,
// and the run goes on with the next one.

// The generation modes, as the starters name them.
inline const QString ModoFatturaDifferita = QStringLiteral("FATTURA DIFFERITA");
inline const QString ModoFatturaContratto = QStringLiteral("FATTURA CONTRATTO");
inline const QString ModoImpegnoDaPreventivo = QStringLiteral("IMPEGNO DA PREVENTIVO");
inline const QString ModoOrdineDaImpegno = QStringLiteral("ORDINE DA IMPEGNO");

// A ledger row a generated document takes (a quote row, a commitment row): marked processed
// ("E") when the document is saved, only while its state is still the one read.
struct RigaSorgente
{
    qint32 numeroMovimento = 0;
    int numeroRiga = 0;
    QString statoLetto;  // trimmed; "" for none
    QString descrizione; // "la riga 2 dell'impegno n. 12/A", for the run's log
};

// Inside the save transaction: marks the DDT invoiced; false when one was invoiced meanwhile
// (or is named twice) or a statement failed (`perche` says which); the caller rolls back.
[[nodiscard]] bool MarcaDdtFatturati(DatabaseAzienda &db, const QList<SorgenteDocumento> &sorgenti, QString &perche);
// Inside the save transaction: false when a row's state changed meanwhile (`perche` says which)
// or a statement failed; the caller rolls back.
[[nodiscard]] bool MarcaRigheElaborate(DatabaseAzienda &db, const QList<RigaSorgente> &righe, QString &perche);

struct ProgressoGenerazione
{
    int fatti = 0;  // plan lines handled so far
    int totale = 0; // plan lines
    QString testo;  // "Elaborazione D.d.T. n. 12/B del 05/03/24"
};

struct OpzioniGenerazione
{
    // or ModoFatturaContratto (FATTCONT.TXT), ModoImpegnoDaPreventivo (IMPEPREV.TXT),
    // ModoOrdineDaImpegno (the workstation's rows of the work table)
    QString docGe = ModoFatturaDifferita;
    QString docVe = QStringLiteral("FATTURA DIFFERITA"); // "FATTURA" for contracts
    QString cartellaPiani;                               // CartellaPiani(db, company code)
    // The rows of each invoice summed by item through the workstation's work table.
    bool riepilogaPerQuantita = false;
    // A trial run: the caller has moved to a copy or opened the transaction (ProvaGenerazione).
    bool prova = false;
    QString idPostazione; // empty: the session's workstation
    qint32 token = 0;     // record stamp of the saved documents
    // Told before each plan line and after each saved document; false stops the run after the
    // document being built is saved.
    std::function<bool(const ProgressoGenerazione &)> progresso;
    // Each line of the run's log as it is written.
    std::function<void(const QString &)> registro;
    // The commitment modes build one document on the window's own, left unsaved
    // (DocumentiDaImpegni.h); with partial fulfilment its rows go to `righeParziali`.
    DocumentoVendita *documento = nullptr;
    QList<RigaDocumento> *righeParziali = nullptr;
};

struct DocumentoGenerato
{
    qint64 numero = 0;
    QString serie; // trimmed
    QDate data;
};

struct EsitoGenerazione
{
    bool pianoLetto = false; // false: the plan is missing or unreadable, nothing was done
    bool interrotta = false; // stopped by the progress callback
    int salvati = 0;
    int saltati = 0;
    QList<DocumentoGenerato> documenti; // saved, in plan order
    QStringList fallimenti;             // one line per document not saved: which and why
    QStringList registro;               // everything the run said, in order
    qint64 primoNumero = 0;             // first planned document (0: the plan had no line)
    QString primaSerie;
    QString docGe; // the run's mode

    // "Elaborazione completata con successo." with the count of new documents; when documents
    // were skipped, their count and the failures follow.
    QString testoCompletamento() const;
    QString titoloCompletamento;
    // Information when every document was made, a warning when some were not.
    Avvisi::Icona iconaCompletamento() const
    {
        return saltati == 0 && fallimenti.isEmpty() ? Avvisi::Icona::Informazione : Avvisi::Icona::Avviso;
    }
};

// Runs the plan of the mode on the database. No message box is shown.
EsitoGenerazione EseguiGenerazione(DatabaseAzienda &db, const OpzioniGenerazione &opzioni);

// Beep and the completion message with the warning icon (not after a trial run, nor when the
// plan had no line).
void MostraCompletamentoGenerazione(const EsitoGenerazione &esito);

// A trial run's sandbox on the session's database: on SQLite the session moves to a fresh copy
// (a consistent copy, the older copies rotated); on PostgreSQL one transaction that termina()
// rolls back after the batch print (other workstations' saves wait meanwhile). While it is
// open, inCorso() is true: a print then never mails, archives or writes e-invoice files, which
// would describe invoices that do not exist.
class ProvaGenerazione
{
public:
    explicit ProvaGenerazione(DatabaseAzienda &db);
    ~ProvaGenerazione();
    ProvaGenerazione(const ProvaGenerazione &) = delete;
    ProvaGenerazione &operator=(const ProvaGenerazione &) = delete;

    // False after the copy routine told the failure: the session stays on the company database.
    [[nodiscard]] bool inizia();
    // Back to the company database as it was; true when nothing of the trial remains.
    bool termina();
    bool aperta() const { return m_aperta; }
    static bool inCorso();

private:
    DatabaseAzienda &m_db;
    bool m_aperta = false;
    bool m_transazione = false;
};
