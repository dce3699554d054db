#pragma once

#include "printing/ParametriReport.h"

#include <QString>

class DatabaseAzienda;
class QObject;

// What a statistics run covers, as typed: an empty text sets no bound, a date that is not one
// ("__/__/____") sets none either.
struct SelezioneStatistiche
{
    QString tipo = QStringLiteral("V"); // "V" sales to customers, "A" purchases from suppliers
    QString daData, aData;
    QString daArticolo, aArticolo;
    QString daCliFor, aCliFor;
    QString daCodSel, aCodSel;
    QString daDeposito, aDeposito;
    QString daCodStat, aCodStat;
    QString daAgente, aAgente;
    QString daZona, aZona;
    QString daSottozona, aSottozona;
};

// Sales and purchase statistics: the ledger rows whose reason feeds statistics, copied with
// their signed quantity and net value into the workstation's rows of Statistiche, then printed
// by item, counterpart, agent or zone, one line per row or in totals.
class Statistiche
{
public:
    static inline const QString Tabella = QStringLiteral("Statistiche");

    explicit Statistiche(DatabaseAzienda &db);

    // Replaces the workstation's rows in one transaction: a failure leaves the previous ones.
    bool CreaArchivioStatistico(const QString &postazione, const SelezioneStatistiche &s);

    // kind "A" one line per row, "S" totals; grouping "A" item, "C" counterpart, "R" agent,
    // "Z" zone and subzone.
    static IstruzioneReport istruzione(const QString &postazione,
                                       const QString &tipoStampa,
                                       const QString &raggruppamento);
    static QString titolo(const QString &tipoStampa, const QString &tipo, const QString &raggruppamento);
    static QString layout(const QString &tipoStampa, const QString &raggruppamento);

    // Prints what the last run left for the workstation; false when cancelled or failed.
    bool StampaReportStatistiche(const QString &postazione,
                                 const QString &tipoStampa,
                                 const QString &raggruppamento,
                                 const SelezioneStatistiche &s,
                                 QObject *finestra);

    // "Zone description/subzone description"; empty when the zone is empty or unknown.
    QString GetZonaSottozona(const QString &zona, const QString &sottozona);

private:
    DatabaseAzienda &m_db;
};
