#pragma once

#include "rules/ValorizzazioneMagazzino.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class DatabaseAzienda;

// What the year-end closing writes: the closing date, the opening movements' reason, document
// number, series and dates, and the valuation method (0-7) of their values and of the layer.
struct ParametriChiusura
{
    QDate dataChiusura;
    QString causale;
    qint64 numero = 0;
    QString serie;
    QDate dataDocumento;
    QDate dataRegistrazione;
    int metodo = 0;
};

// The year-end change of the warehouse: the stock of every deposit, item and lot rebuilt at the
// closing date and valued; one opening movement per deposit, dated in the new year and applied to
// the progressives; at 31 December the LIFO/FIFO layers rolled; the fiscal year moved on.
class ChiusuraMagazzino
{
public:
    explicit ChiusuraMagazzino(DatabaseAzienda &db);

    static bool chiusuraAnnuale(const QDate &data) { return data.day() == 31 && data.month() == 12; }

    // Values the window opens with, from the company table.
    QDate inizioAnnoFiscale();
    QDate dataUltimaStampaSchede();
    QString causaleProposta();
    // The reason's description; nullopt when the reason is not in the archive.
    std::optional<QString> descrizioneCausale(const QString &codice);

    // Why a closing at this date cannot run, or empty: the date is not after the last closing
    // (the day before the fiscal year's start), or the ledger still holds rows the compaction
    // would take away from before that start, which the new openings would count again.
    QString rifiutoDataChiusura(const QDate &data);

    // The whole closing in one transaction: false, with nothing changed and the user told why,
    // when another workstation has the company open, the reason is missing or unknown, the dates
    // are refused (rifiutoDataChiusura, an opening registered after the closing date), or any
    // statement fails.
    [[nodiscard]] bool MakeCambioEsercizio(const QString &postazione, const ParametriChiusura &p);

    // The message the closing ends with.
    static QString messaggioFinale(const QDate &data);

    QString titolo = QStringLiteral("Chiusura contabile magazzino");

private:
    // An item's data with its own goods' totals summed over deposits and lots.
    struct ArticoloProprio
    {
        DatiValorizzazione dati;
        QString descrizione;
    };
    // The layer of the closed year (at 31 December) and one opening movement per deposit, from
    // one read of the stock copies.
    bool scriviSaldiDepositi(const QString &postazione,
                             const ParametriChiusura &p,
                             const QHash<QString, StoricoLifoFifo> &storici,
                             bool annuale);
    bool scriviStoricoLIFOBak(const QString &postazione,
                              int metodo,
                              const QHash<QString, StoricoLifoFifo> &storici,
                              const QList<ArticoloProprio> &articoli);
    bool incrementaEsercizio(const QDate &data);

    DatabaseAzienda &m_db;
};
