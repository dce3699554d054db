#pragma once

#include "production/clsDistinteBasi.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class DatabaseAzienda;

// Which customer commitments offer their rows to order generation. Numbers as typed (empty or
// not a number: no limit); a date left invalid is no limit.
struct SelezioneImpegni
{
    QString daNumero;
    QString aNumero;
    QString serie; // empty: every series
    QDate daData;
    QDate aData;
    QDate daDataEvasione; // on the commitment's "Data DDT"
    QDate aDataEvasione;
};

// The conditions of a selection on the commitment headers aliased `alias`, their values appended
// in order: the number range, the series when one is given, the two date ranges.
void CondizioniSelezioneImpegni(const SelezioneImpegni &s, const QString &alias, QStringList &c, QVariantList &v);

// One commitment row offered to the generation; `quantita` is what the user asks to produce.
struct RigaGenerazione
{
    qint32 id = 0;
    QString codCli;
    QString ragCli;
    qint64 numDoc = 0;
    QString serDoc;
    int rigaDoc = 0;
    QDate data;
    QString articolo;
    QString descrizione;
    QString descrizione2;
    QString unitaMisura;
    QDate dataEvasione;
    double quantita = 0;
};

// How the orders are made: the window's fields and the settings, as values.
struct OpzioniGenerazioneODP
{
    QString depositoProdottiFiniti;
    QString depositoComponenti;
    QString commessa;
    int stato = 0;              // 0 proposed, 1 released
    QString tipoValorizzazione; // "" each bill row's own, "S", "U", "M", "F"
    QString tipoScarico;        // "" each bill row's own, "S", "N", "0"
    bool costiSemilavorati = false;
    bool usaCostoStandardSeUCA0 = false;
    bool schedeLavorazione = false;
    // The setting "ODP flag costi semilavorati": a semi-finished row's processing cost from its
    // unit value (true) or from its own work sheet (false).
    bool flagCostiSemilavorati = false;
    QDate data; // the orders' date; invalid: today
};

struct ScartoGenerazione
{
    RigaGenerazione riga;
    QString motivo;
};

struct EsitoGenerazioneODP
{
    QList<qint32> numeri; // in the order made
    QList<ScartoGenerazione> scartati;
    bool annullato = false;
    qint32 primo() const { return numeri.isEmpty() ? 0 : numeri.first(); }
    // The closing message: the first number, the counts and why each row was left.
    QString messaggio() const;
};

// Production orders from customer commitments: the workstation's list of commitment rows, then
// one order a row, each saved with its commitment row marked in one transaction, so a
// commitment row ends in one order at most.
class GenerazioneODP
{
public:
    explicit GenerazioneODP(DatabaseAzienda &db)
        : m_db(db)
    {}

    // Replaces the workstation's rows of the generation list with the commitment rows of the
    // selection not yet in an order, and gives them back as written, all in one transaction.
    std::optional<QList<RigaGenerazione>> CaricaDaImpegni(const QString &clientName, const SelezioneImpegni &s);
    // The workstation's rows, by id.
    std::optional<QList<RigaGenerazione>> LocalizzaRecordElaborazioneGenerazioneODP(const QString &clientName);

    // One order for each row whose quantity is not 0: materials from its bill's cut list,
    // operations from its sheet when asked. A row whose bill fails, whose save fails or whose
    // commitment row went into another order meanwhile is listed and the run goes on. The
    // progress is told before each row; a cancel stops before the next one.
    EsitoGenerazioneODP Genera(const QList<RigaGenerazione> &righe,
                               const OpzioniGenerazioneODP &opzioni,
                               qint32 token,
                               const AvanzamentoDistinte &avanzamento = {});

    // The commitment row's mark, in the caller's transaction: true when the row was still in
    // no order and now names `numeroODP`.
    [[nodiscard]] bool MarcaImpegno(const RigaGenerazione &r, qint32 numeroODP);

private:
    DatabaseAzienda &m_db;
};
