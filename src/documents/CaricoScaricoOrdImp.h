#pragma once

#include "core/Valuta.h"
#include "rules/RigaMagazzino.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class DatabaseAzienda;
class FilaPostgres;

// The header of a load against a supplier order or an unload against a customer commitment:
// what the order gives and what the user types.
struct TestataCaricoScarico
{
    qint64 numeroOrdine = 0;
    QString serieOrdine;
    QDate dataOrdine;
    qint32 numeroMovimento = 0; // the number shown: the writing takes the next free one when it is lower
    QDate dataRegistrazione;
    QString causale; // the load (unload) reason
    QString descrizioneCausale;
    qint64 numeroDocumento = 0;
    QString serieDocumento;
    QDate dataDocumento;
    bool storno = false;
    QString tipoCliFor; // "C", "F" or "N"
    QString controparte;
    QString ragioneSociale;
    QString commesso;
    QString deposito;
    QString listino;
    QString codiceValuta;
    double cambio = 1;
    double sconto1 = 0;
    double sconto2 = 0;
    double scontoPagamento = 0;
    Valuta spese;
};

// One grid row: the order row it came from (numeroOI 0 for a row typed by hand), the quantity in
// the row's unit and its value.
struct RigaCaricoScarico
{
    QString articolo;
    QString descrizione;
    QString descrizione2;
    QString unitaMisura;
    double quantita = 0;
    Valuta valore;
    double moltiplicatore = 1;
    QString tipoOI;
    qint64 numeroOI = 0;
    QString serieOI;
    int rigaOI = 0;
    QString lotto;
    QString codiceIva;
    bool scorporoIva = false;
    QString libero2;
    QString libero3;
    // The order row's fulfilled quantity when the order was read (none for a row typed by hand):
    // a confirmation finds out whether another one has fulfilled it since.
    std::optional<double> evasaLetta;
    // The order row's stored lot when the order was read, a Null one as a Null.
    std::optional<QString> lottoLetto;
};

// What the window needs of its movement reason (a missing reason: found false, the defaults).
struct OperativitaCausale
{
    bool trovata = false;
    QString descrizione;
    QString controparte = QStringLiteral("N"); // "C", "F" or "N"
    QString prezzoProposto = QStringLiteral("N");
    QString serieProposta;
    bool datiDocumentoObbligatori = false;
    bool valoreObbligatorio = false;
    QString funzionamento = QStringLiteral("N");
};

// An item as a typed row takes it: descriptions, unit, VAT code and the proposed price.
struct ArticoloRiga
{
    QString descrizione;
    QString descrizione2;
    QString unitaMisura;
    QString codiceIva;
    double prezzo = 0;
    bool richiediQuantitaBarcode = false;
};

// The engine of the load and unload window: finds the order, reads its rows with what is still
// to fulfil, and writes the confirmation.
class CaricoScaricoOrdImp
{
public:
    inline static const QString CaricoOrdine = QStringLiteral("CARICO ORDINE");
    inline static const QString ScaricoImpegno = QStringLiteral("SCARICO IMPEGNO");

    CaricoScaricoOrdImp(DatabaseAzienda &db, const QString &modo, qint32 token = 0);

    const QString &modo() const { return m_modo; }
    QString tipoRiga() const;       // "O" or "I"
    QString tabellaTestate() const; // [Ordini a Fornitori] or [Impegni da Clienti]
    QString didascalia() const;     // "Carico da ordine" or "Scarico da impegno"

    // The order's movement (its row 0), 0 when there is none.
    qint32 GetMovimentoOrdine(qint64 numero, const QString &serie);
    // The reason of the order's row 0, empty when there is none.
    QString GetCausaleOrdine(qint64 numero, const QString &serie);
    QString GetLottoRigoOrdineImpegno(qint64 numero, const QString &serie, int riga);
    QString GetCausaleMovimento(qint32 movimento);

    OperativitaCausale leggiCausale(const QString &codice);
    // The item; nullopt when it is not in the archive. The price is proposed from the reason's
    // price source, the header's price list and the counterpart.
    std::optional<ArticoloRiga> leggiArticolo(const QString &codice,
                                              const TestataCaricoScarico &t,
                                              const QString &fonte);
    // The company asks for the quantity of every barcode read ("Richiedi quantità per barcode").
    bool richiediQuantitaBarcode();

    // The required checks in order, each told with its message: the field to go to, or
    // Nessuno when the confirmation may go on.
    enum class Campo {
        Nessuno,
        DataRegistrazione,
        Causale,
        Deposito,
        NumeroDocumento,
        DataDocumento,
        Controparte,
        Righe,
        Valore
    };
    Campo verificaObbligatori(const TestataCaricoScarico &t,
                              const OperativitaCausale &c,
                              double totaleQuantita,
                              Valuta totaleValore);

    enum class EsitoOrdine { Trovato, NonTrovato, SenzaRighe, Errore };
    // The order's header into `t` and every row of its movement into `righe`, each with the
    // quantity still open (never below 0) and its share of the value; the rows are stamped for
    // this window. A missing order is told ("Ordine/Impegno non trovato"), an order without
    // rows too ("Documento senza righi.").
    EsitoOrdine caricaOrdine(qint64 numero,
                             const QString &serie,
                             TestataCaricoScarico &t,
                             QList<RigaCaricoScarico> &righe);

    // The confirmation, in one transaction: both reasons of the order's reason checked first,
    // then the load movement N and the fulfilment movement N + 1 written and applied to the
    // stock, the fulfilled quantities raised on the stored values and the order header stamped.
    // False, with nothing written, when a reason is missing or anything failed (the user has
    // been told).
    [[nodiscard]] bool AggiornaQtaEvasa(const TestataCaricoScarico &t, const QList<RigaCaricoScarico> &righe);

    // A row inserted or changed with a price, for a customer or supplier whose last prices are
    // kept: the price and discounts become the counterpart's last for the item, dated by the
    // registration date (today when it has none).
    [[nodiscard]] bool AggiornaUltimiPrezziRigo(const TestataCaricoScarico &t,
                                                const QString &articolo,
                                                double prezzo,
                                                double sconto1,
                                                double sconto2,
                                                bool controllaData);

    // The ledger rows of one of the two movements: numbered by grid position, the expenses shared
    // by value, the unit price per first unit. nullopt after "Errore di OVERFLOW!": a value
    // with its share of the expenses beyond the currency's range. `movimentoOrdine`: the
    // movement of the header's order when already read in this transaction (-1: not read);
    // `lottiOrdine`: the lots of its rows by row number, when read with it; `descrizioneCausale`:
    // the reason's description when already read.
    std::optional<QList<RigaMagazzino>> righeMovimento(const TestataCaricoScarico &t,
                                                       const QList<RigaCaricoScarico> &righe,
                                                       qint32 numeroMovimento,
                                                       const QString &causale,
                                                       bool evasione,
                                                       qint32 movimentoOrdine = -1,
                                                       const QHash<int, QString> *lottiOrdine = nullptr,
                                                       const std::optional<QString> &descrizioneCausale = {});

    // The order rows that another confirmation has fulfilled since this one read them, and that
    // this one would now fulfil beyond their quantity: their row numbers (empty: none). The rows
    // of the header's order are read under a lock in the confirmation's transaction, found by
    // the order itself in the same statement: its movement comes back in `movimentoOrdine` (0:
    // none), their lots in `lotti`. nullopt when the read failed.
    std::optional<QList<int>> righeEvaseNelFrattempo(const TestataCaricoScarico &t,
                                                     const QList<RigaCaricoScarico> &righe,
                                                     qint32 &movimentoOrdine,
                                                     QHash<int, QString> *lotti = nullptr);

private:
    // What a confirmation needs of the reasons, read before its transaction: the order's reason,
    // its fulfilment reasons and their descriptions, the header reason's working mode.
    struct CausaliConferma
    {
        QString ordine;
        bool evasioneTrovata = false;
        QString evasione;
        QString carico;
        QString descrizioneEvasione;
        QString descrizioneCarico;
        QString funzionamento;
    };
    CausaliConferma leggiCausaliConferma(const TestataCaricoScarico &t);

    enum class EsitoScrittura { Scritto, EvasoNelFrattempo, Errore };
    EsitoScrittura scrivi(const TestataCaricoScarico &t,
                          const QList<RigaCaricoScarico> &righe,
                          const CausaliConferma &c);
    // The fulfilled quantities of the order rows the rows fulfil, raised in the save's transaction.
    [[nodiscard]] bool aggiornaEvase(qint32 movimentoOrdine, const QList<RigaCaricoScarico> &righe);
    // On a server, with each order row met once: the fulfilled quantities raised in one statement
    // that holds the order's rows, as righeEvaseNelFrattempo and aggiornaEvase together (the
    // rows refused, the order's movement and its rows' lots), before anything else is written.
    // The statement is queued in `fila` (its place given back); its answer read after it ran.
    bool evasioneInBlocco(const QList<RigaCaricoScarico> &righe) const;
    int accodaEvasione(const TestataCaricoScarico &t, const QList<RigaCaricoScarico> &righe, FilaPostgres &fila);
    std::optional<QList<int>> leggiEvasione(FilaPostgres &fila,
                                            int voce,
                                            qint32 &movimentoOrdine,
                                            QHash<int, QString> &lotti);

    DatabaseAzienda &m_db;
    QString m_modo;
    qint32 m_token;
};
