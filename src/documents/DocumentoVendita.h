#pragma once

#include "documents/CausaleDocumento.h"
#include "documents/ControparteDocumento.h"
#include "documents/Documento.h"
#include "documents/ParametriDocumento.h"
#include "documents/RigheDocumento.h"
#include "documents/TipiDocumento.h"
#include "documents/TotaliDocumento.h"
#include "core/ricerche/ScritturaMarcata.h"
#include "rules/ProgressiviMagazzino.h"
#include "warehouse/MovimentoCollegato.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class FilaPostgres;
class DatabaseAzienda;
struct RigaMagazzino;
class CopiaPostgres;
class DocumentiLetti;

// One document of any of the eight types, as the document window, generation, imports, prints
// and the e-invoice writer work on it: the typed document, the values its causal and the
// company parameters give it, and the verbs (rows with their checks and proposals, totals,
// load, save, delete). No widget: the window binds its fields to this object.
class DocumentoVendita
{
public:
    // `docVe` is one of the eight type words; `token` the window's record stamp.
    DocumentoVendita(DatabaseAzienda &db, const QString &docVe, qint32 token = 0);

    // The working type (a load may change it within the numbering key) and the proposed one.
    const TipoDocumento &tipo() const { return *m_tipo; }
    const TipoDocumento &tipoProposto() const { return *m_tipoProposto; }
    void impostaTipo(const QString &docVe); // sets both
    QString titolo() const { return m_tipo->didascalia; }

    Documento &documento() { return m_documento; }
    const Documento &documento() const { return m_documento; }
    TestataDocumento &testata() { return m_documento.testata; }
    const QList<RigaDocumento> &righe() const { return m_documento.righe; }
    bool nuovo() const { return m_nuovo; }
    bool righeVariate() const { return m_righeVariate; }
    qint32 token() const { return m_token; }

    // Company parameters of the type (read again by azzera); an empty standard VAT code warns.
    const ParametriDocumento &parametri() const { return m_parametri; }
    void caricaParametri();
    // The causal's values in force (refreshed by applicaCausale, the load and the save).
    const std::optional<CausaleDocumento> &causale() const { return m_causale; }
    QString prezzoProposto() const;
    QString serieProposta(const QString &testoData) const; // the causal's pattern, years expanded

    // A cleared document of the proposed type with the type's defaults and default causal.
    void azzera();

    // Numbering.
    std::optional<qint64> proponiNumero(const QString &serie) const;
    QString avvisoSequenza(bool caricamentoRighe = false) const;

    // Header fields with their checks and the proposals they bring.
    EsitoCausale applicaCausale(const QString &codice);
    EsitoControparte applicaControparte(const QString &codice,
                                        bool destinazioneAbilitata = true,
                                        bool recapitoAbilitato = true);

    // Rows.
    ContestoRiga contestoRiga(bool provvigioniPerCliente = false) const;
    EsitoArticolo proponiArticolo(RigaDocumento &riga, bool provvigioniPerCliente = false) const;
    std::optional<QString> applicaContratto(RigaDocumento &riga) const;
    // Inserts before `posizione` (appends when out of range) after the checks; the amount is
    // recomputed first. Totals are recomputed unless the row is descriptive or `generazione`.
    [[nodiscard]] bool inserisciRiga(RigaDocumento riga, int posizione = -1, bool generazione = false);
    [[nodiscard]] bool sostituisciRiga(int posizione, RigaDocumento riga);
    // Each row replaced in turn after its checks, the totals recomputed once at the end; a row
    // refused stops there (the rows before it stay), totals beyond range put them all back.
    [[nodiscard]] bool sostituisciRighe(const QList<std::pair<int, RigaDocumento>> &nuove);
    void eliminaRiga(int posizione);

    // VAT summary and totals; false after the message when a sixth VAT code is needed.
    [[nodiscard]] bool calcolaTotali();
    // The same for a save that follows: while the header and the rows stay as they are, that
    // save takes these totals instead of computing them again.
    [[nodiscard]] bool calcolaTotaliPerSalvare();
    const TotaliDocumento &totali() const { return m_totali; }
    // The credit warning after a change of rows: empty when none.
    QString avvisoFido() const;
    // The counterpart's credit limit and risk, read when the counterpart was accepted (0 when
    // credit checks are off); not read for a loaded document or a cleared counterpart.
    bool fidoLetto() const { return m_fidoLetto; }
    Valuta fido() const { return m_fido; }
    Valuta rischio() const { return m_rischio; }

    // The stored document of the number and series, or a new one when none is stored. Reads
    // every row of the document in row order and stamps the header with this object's token.
    // A source read by generation (`marca` false) is neither stamped nor remembered, and keeps
    // its stored stamp duty and gifts (no totals, no attachments).
    enum class EsitoCaricamento { Nuovo, Caricato, Errore };
    // `letti`, for a source, or for a load read and stamped with the others of its batch
    // (DocumentiLetti::leggiMarcati, with this object's token): taken from there when it read
    // this number and series.
    EsitoCaricamento carica(qint64 numero,
                            const QString &serie,
                            bool marca = true,
                            const DocumentiLetti *letti = nullptr);
    // Header, rows, stock, last prices, counter and attachments in one transaction: a failure
    // leaves the database and this document as they were. A new document takes the free number
    // at or above its own (the counter's next one when it is 0).
    [[nodiscard]] bool salva();
    // Deletes the stored document, its rows with their stock effect, and its attachment rows,
    // in one transaction, after the stamp check.
    [[nodiscard]] bool elimina();
    // "Cancellazione dei dati dall'archivio." / "Vuoi cancellare?": true on Yes.
    bool confermaEliminazione() const;
    // The attachment list alone, written again (the e-invoice attaches the print's PDF).
    [[nodiscard]] bool salvaAllegati();

    // Commitments fulfilled by this document (EvasioneImpegni.h): its rows that name a commitment
    // row are recorded at the next save; a fulfilment stored before is redone at every save.
    void impostaEvasioneImpegni(bool registra) { m_evasioneImpegni = registra; }
    bool evasioneImpegni() const { return m_evasioneImpegni; }
    // For a batch that saves a new document inside its own transaction: it has taken the
    // numbering's lock there and found the document's number free, so the next save takes the
    // number as it is without asking again. Used by that save only, whatever its outcome.
    void impostaNumeroRiservato() { m_numeroRiservato = true; }
    // For such a batch on a server, in that transaction: the reads that give the new document its
    // movement number (its stored rows, the movement lock, the highest movement) are queued in
    // the batch's own queue, and the next save takes their answers instead of a round trip of its
    // own. Used by that save only, whatever its outcome; the queue keeps its answers until then.
    void accodaMovimento(FilaPostgres &fila);
    // Linked movement: written by the next save of a new document in its transaction, the
    // document's rows then pointing at it; used by that save only, whatever its outcome.
    void impostaMovimentoCollegato(std::optional<MovimentoCollegato> m) { m_collegato = std::move(m); }

private:
    void preparaTestata();
    // The movement number of the document's rows (a new one when it has none); the stored rows
    // as read, nullopt when the read failed.
    struct MovimentoInFila
    {
        FilaPostgres *fila;
        int righe;  // the stored rows' read in the queue
        int numero; // the highest movement's read
        const TipoDocumento *tipo;
        qint64 numeroDocumento;
        QString serie;
        LetturaProgressiviInFila progressivi; // the stock rows' and items' locked read
    };
    // `accodato`: those reads run already (accodaMovimento), taken when still this document's.
    std::optional<QList<RigaMagazzino>> assegnaMovimento(const MovimentoInFila *accodato = nullptr);
    bool salvaNuovoInTransazione(bool numeroRiservato, const MovimentoInFila *accodato);
    ScritturaMarcata::Esito salvaMarcato(const std::function<bool()> &senzaErrori);
    // A new header's statement and values, checked; nullopt when a value is refused.
    struct InserimentoTestata
    {
        QString sql;
        QVariantList valori;
    };
    std::optional<InserimentoTestata> inserimentoTestata();
    // `precedenti`: the stored rows as assegnaMovimento read them in this transaction.
    // `testata` (a server only): a new header not written yet, queued with the save's last
    // statements.
    // `lettura`: the stock rows' read run already (with `testata` only).
    bool scriviDopoTestata(const QList<RigaMagazzino> &precedenti,
                           bool aggiunta,
                           const InserimentoTestata *testata = nullptr,
                           const LetturaProgressiviInFila *lettura = nullptr);
    bool eliminaDopoTestata();
    // `vecchie`: the stored rows just read in this transaction.
    bool ripristinaRighe(qint32 numeroMovimento,
                         bool soloRimosse,
                         const QString &messaggioStorno,
                         const QList<RigaMagazzino> &vecchie);
    bool inserisciTestata();
    // The ledger rows the document's rows become; without `altri`, the ledger's own fields only
    // (the document's other columns left out).
    QList<RigaMagazzino> righeDaScrivere(const QList<RigaMagazzino> &precedenti, bool altri = true) const;
    void tieniMarcheDelleElaborazioni(const QList<RigaMagazzino> &precedenti);
    // `inSospeso` (a server only): the rows' COPY left there still answering while the caller
    // builds the statements that follow (its failure is told before any later one).
    bool scriviRighe(const QList<RigaMagazzino> &precedenti,
                     ScritturaProgressiviInFila *progressivi = nullptr,
                     const LetturaProgressiviInFila *lettura = nullptr,
                     std::unique_ptr<CopiaPostgres> *inSospeso = nullptr);
    bool seguiRigheSpostate();
    void avvisiMovimentazione() const;
    bool scriviAllegati();
    void leggiAllegati();

    DatabaseAzienda &m_db;
    const TipoDocumento *m_tipo;
    const TipoDocumento *m_tipoProposto;
    qint32 m_token;
    Documento m_documento;
    ParametriDocumento m_parametri;
    std::optional<CausaleDocumento> m_causale;
    TotaliDocumento m_totali;
    bool m_nuovo = false;
    bool m_righeVariate = false;
    Valuta m_fido, m_rischio;
    bool m_fidoLetto = false;
    bool m_evasioneImpegni = false;
    bool m_traboccato = false; // the last totals were beyond the currency's range
    bool m_numeroRiservato = false;
    bool traboccata() const; // "Errore di OVERFLOW!", false
    std::optional<MovimentoCollegato> m_collegato;
    std::optional<MovimentoInFila> m_movimentoInFila;
    // What calcolaTotaliPerSalvare() computed from, the rows shared with the document's own.
    struct TotaliTenuti
    {
        TestataDocumento testata;
        QList<RigaDocumento> righe;
    };
    std::optional<TotaliTenuti> m_totaliTenuti;
    // Whether the totals held still stand for the document as it is; drops them either way.
    bool totaliTenuti();
};

// Stored documents of one type read together, headers and rows each in one set statement (a few
// hundred documents a statement), for a batch that then loads them one by one: the same header
// and rows a load of each alone reads. The rows' items are read too while a MemoriaLetture is
// open.
class DocumentiLetti
{
public:
    DocumentiLetti();
    ~DocumentiLetti();
    DocumentiLetti(const DocumentiLetti &) = delete;
    DocumentiLetti &operator=(const DocumentiLetti &) = delete;

    // The documents of type `docVe` among (number, series); false when a read failed (nothing
    // is kept then, and each document is read alone).
    [[nodiscard]] bool leggi(DatabaseAzienda &db, const QString &docVe, const QList<std::pair<qint64, QString>> &chiavi);
    // For a batch that loads them with the stamp `token` (a print run): in one transaction, each
    // stored header stamped, then read with its rows and attachments, and the last one's movement
    // recorded, as loading them one after another does; carica then takes them from here.
    [[nodiscard]] bool leggiMarcati(DatabaseAzienda &db,
                                    const QString &docVe,
                                    const QList<std::pair<qint64, QString>> &chiavi,
                                    qint32 token);
    // For a document asked here, the causal a read of its header by the series as
    // `serieStorica` (a blank, or nothing, for none) finds: empty when that finds none; nullopt
    // when the document was not asked.
    std::optional<QString> causale(qint64 numero, const QString &serie, const QString &serieStorica) const;
    // True when read by leggiMarcati with this token.
    bool marcati(qint32 token) const;

    struct Riga;
    struct Letto;
    // nullptr when not asked; a Letto without header when asked and not stored.
    const Letto *trova(qint64 numero, const QString &serie) const;

private:
    struct Dati;
    std::unique_ptr<Dati> m_dati;
};
