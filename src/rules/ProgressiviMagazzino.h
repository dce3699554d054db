#pragma once

#include "rules/CausaleMagazzino.h"
#include "rules/RigaMagazzino.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class DatabaseAzienda;
class FilaPostgres;
class LetturaProgressiviInFila;
class ScritturaProgressiviInFila;
struct BloccoProgressivi;

// The totals of one stock row ([Contabile Articoli]) in the order of its columns; Null totals
// stay Null until an operator touches them.
struct TotaliMagazzino
{
    static constexpr int NumeroTotali = 12;
    static const QStringList &colonne(); // the twelve totals, then the two dates
    std::array<std::optional<double>, NumeroTotali> totali;
    QDate dataUltimoAcquisto; // invalid: Null
    QDate dataUltimaVendita;

    double valore(int i) const { return totali[i].value_or(0); }
    double esistenza() const;
    double disponibilita() const;
};

// The purchase data of an item that the operators change ([Anagrafica Articoli]).
struct AcquistiArticolo
{
    static const QStringList &colonne();
    std::optional<double> fiscaleQta;
    std::optional<double> fiscaleValore;
    QDate dataUltimoAcquisto;
    double ultimoCosto = 0;
    double penultimoCosto = 0;
    std::array<QString, 4> fornitori;
    std::array<QDate, 4> dateFornitore;
    std::array<double, 4> importiFornitore{};
    bool costoToccato = false; // a row's reason set or cleared the last cost
};

// The operands of one movement row once prepared: quantity in the item's first unit and value
// net of VAT in the account currency, both negated for a reversal.
struct OperandiMovimento
{
    double quantita = 0;
    double importo = 0;
    QDate data;
    QString controparte;
};

// Quantity 0, an empty item or "-D": nullopt (the row moves nothing). Otherwise the exchange
// rate (0 read as 1) and the multiplier (0 left alone) are applied, the amount rounded to the
// company's amount decimals, and both negated for a reversal.
std::optional<OperandiMovimento> PreparaOperandi(const QString &articolo,
                                                 double quantita,
                                                 double moltiplicatore,
                                                 double importo,
                                                 double cambio,
                                                 bool storno,
                                                 const QDate &data,
                                                 const QString &controparte);
// The item half of that test: whether a row of this item can move anything.
bool ArticoloMovimentabile(QStringView articolo);
// The rest of it, for a row whose item passed ArticoloMovimentabile (the counterpart left empty).
std::optional<OperandiMovimento> PreparaOperandiRiga(
    double quantita, double moltiplicatore, double importo, double cambio, bool storno, const QDate &data);

// The reason's operators on a stock row; `guardia` (production load of an item whose costs are
// outside processing) leaves the last-purchase date alone.
void ApplicaOperatoriTotali(const CausaleMagazzino &c, const OperandiMovimento &m, bool guardia, TotaliMagazzino &t);
// The fiscal totals and last-purchase data of the item (not called under the guard).
void ApplicaOperatoriArticolo(const CausaleMagazzino &c, const OperandiMovimento &m, AcquistiArticolo &a);

// Where MovimentaMagazzino writes: the live tables, or a workstation's work copies.
struct DestinazioneProgressivi
{
    bool lavoro = false;         // [Contabile Articoli Bak] and [Anagrafica Articoli Bak]
    QString postazione;          // the work copies' ClientName
    std::optional<qint32> token; // the window stamp written on the live rows; none: no stamp
    // On a server, within the caller's transaction: a document's few stock rows and items are
    // written by the caller's queue instead of a round trip of their own (see below).
    ScritturaProgressiviInFila *inFila = nullptr;
    // The block's locked read of its stock rows and items, run already by the caller (see below).
    const LetturaProgressiviInFila *letturaInFila = nullptr;
};

// A document's stock rows and items read under a lock ahead of their block, in a queue of the
// caller's run earlier in the same transaction: the block then takes that answer instead of a
// round trip of its own, when it reads the very same keys. The caller passes it only where
// nothing has written those rows since the queue ran. Nothing is queued when the block would take
// another road.
class LetturaProgressiviInFila
{
public:
    void accoda(DatabaseAzienda &db,
                FilaPostgres &fila,
                const QList<RigaMagazzino> &righe,
                const DestinazioneProgressivi &dove);
    // The queue, the read's place in it (-1: nothing queued) and the values it was bound.
    FilaPostgres *fila() const { return m_fila; }
    int voce() const { return m_voce; }
    const QVariantList &valori() const { return m_valori; }
    // The year-end closing's hold as read in the queue under its shared transaction lock, queued
    // ahead of the locked read; none when nothing was queued or the queue failed at or before it.
    std::optional<QString> tenuta() const;
    // The rows' grouping made for the read, handed once to the block that gets these very rows
    // (the list read here, unchanged: a caller's list changed since is a copy of its own) so that
    // it is not made again; none otherwise.
    std::unique_ptr<BloccoProgressivi> prendiBlocco(const std::vector<const RigaMagazzino *> &righe) const;

private:
    FilaPostgres *m_fila = nullptr;
    int m_voce = -1;
    QVariantList m_valori;
    // The list grouped, shared with the caller's: while it is held its rows stay where they are.
    mutable QList<RigaMagazzino> m_righe;
    mutable std::shared_ptr<BloccoProgressivi> m_blocco;
    int m_voceTenuta = -1;
    mutable std::optional<QString> m_tenuta; // its answer, once read
};

// The last write of a document's stock rows and items, left in a queue of the caller's: the
// locked read has given their places, so the caller runs the queue before anything else touches
// those rows, then calls verifica(). Nothing is queued when the block takes another road.
class ScritturaProgressiviInFila
{
public:
    explicit ScritturaProgressiviInFila(FilaPostgres &fila)
        : m_fila(fila)
    {}
    FilaPostgres &fila() const { return m_fila; }
    // After the queue ran: whether the write found every row the read gave. False (shown as the
    // block's own failure would be) when the queue failed at or before it or a row had moved.
    [[nodiscard]] bool verifica(DatabaseAzienda &db) const;
    // Where the write stands in the queue, and the rows it must find (items -1: not counted).
    void accodata(int voce, qint64 totali, qint64 articoli)
    {
        m_voce = voce;
        m_totali = totali;
        m_articoli = articoli;
    }

private:
    FilaPostgres &m_fila;
    int m_voce = -1;
    qint64 m_totali = 0;
    qint64 m_articoli = -1;
};

// Applies one movement to the stock progressives of its deposit, item and lot and to the item's
// purchase data, as the reason's operators say. Runs inside the caller's transaction (or its
// own). A database error is shown ("Funzione Movimenta Magazzino") and gives false.
[[nodiscard]] bool MovimentaMagazzino(DatabaseAzienda &db,
                                      const QString &causale,
                                      bool storno,
                                      const QString &deposito,
                                      const QString &articolo,
                                      const QString &lotto,
                                      const QString &descrizione,
                                      double quantita,
                                      double moltiplicatore,
                                      double importo,
                                      double cambio,
                                      const QString &controparte,
                                      const QDate &dataRegistrazione,
                                      const DestinazioneProgressivi &dove = {});

// The year-end closing's hold ("Riferimenti standard"), its transaction lock (a server's
// advisory key) and the closing date it is running to: a stock write dated up to that date
// by another program is refused while the hold is taken, and on a server a write that passed
// the check keeps the hold from being taken until it commits.
inline constexpr qint64 BloccoCambioEsercizio = 0x434553; // "CES"
QString NomeTenutaCambioEsercizio();
QString NomeDataCambioEsercizio();

// One ledger row through MovimentaMagazzino: `inverti` undoes a row applied before. The value
// is taken net of VAT when the row's amount includes it.
[[nodiscard]] bool ApplicaMovimentoAProgressivi(DatabaseAzienda &db,
                                                const RigaMagazzino &riga,
                                                bool inverti = false,
                                                const DestinazioneProgressivi &dove = {});

// Several ledger rows through ApplicaMovimentoAProgressivi, in order, with the same result; on a
// server each table's rows are read and written a block at a time rather than row by row.
[[nodiscard]] bool ApplicaMovimentiAProgressivi(DatabaseAzienda &db,
                                                const QList<RigaMagazzino> &righe,
                                                bool inverti = false,
                                                const DestinazioneProgressivi &dove = {});
// The same for rows kept in several lists (by address, in the order given), none copied.
[[nodiscard]] bool ApplicaRigheAProgressivi(DatabaseAzienda &db,
                                            const std::vector<const RigaMagazzino *> &righe,
                                            bool inverti = false,
                                            const DestinazioneProgressivi &dove = {});

// The same for rows of one reason that name each stock row once and leave the items alone, as a
// year-end closing's openings do: on a server every stock row is computed and written where it
// lies by one statement, from a work table filled by COPY, instead of being read under a lock
// and written back. Any other rows, or the embedded engine, take ApplicaRigheAProgressivi.
[[nodiscard]] bool ApplicaRigheUnicheAProgressivi(DatabaseAzienda &db, const std::vector<const RigaMagazzino *> &righe);

// The row's value net of VAT when "Scorporo iva" says it includes it.
double ImportoNettoRiga(DatabaseAzienda &db, const RigaMagazzino &riga);

// "CARICO", "SCARICO" or empty; a missing reason warns and gives empty.
QString GetTipoMovimentoCausale(DatabaseAzienda &db, const QString &causale, bool storno = false);

// The day of a date read from the database. SQLite hands dates back as text: its usual
// "yyyy-MM-dd[ HH:mm:ss]" form is read digit by digit, which the ledger replays need (the
// general parser costs more than the rest of a row); any other form goes through the dialect.
QDate GiornoDaDb(const QVariant &v);
