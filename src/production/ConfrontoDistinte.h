#pragma once

#include "production/clsDistinteBasi.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class DatabaseAzienda;

// A bill checked against a sample bill: both exploded whole for one unit (every semi-finished
// item opened), then the codes of the bill that the sample lacks and the codes whose total
// quantity differs from the sample's (one way: codes only in the sample are not listed).
class ConfrontoDistinte
{
public:
    struct Codice
    {
        QString codice;
        QString descrizione;
        bool operator==(const Codice &) const = default;
    };
    struct Differenze
    {
        QList<Codice> mancanti; // not in the sample at all
        QList<Codice> diversi;  // total quantity not the sample's (a missing code totals 0)
    };

    explicit ConfrontoDistinte(DatabaseAzienda &db)
        : m_db(db)
    {}

    // Explodes both bills (in memory: the workstation's work rows are left alone) and compares
    // them; totals are summed and compared as exact decimals.
    RisultatoDistinte<Differenze> Confronta(const QString &clientName,
                                            const QString &verifica,
                                            const QString &campione,
                                            const AvanzamentoDistinte &avanzamento = {});

    // The report's body, its four headings and its footer, line by line.
    static QStringList Corpo(const QString &verifica,
                             const QString &desVerifica,
                             const QString &campione,
                             const QString &desCampione,
                             const Differenze &d);
    static QStringList Intestazioni(const QString &ragioneSociale, const QDate &data);
    static QString Piede(const QString &ditta, const QString &partitaIva);

    // Writes the paginated report (the star diagonal closes its last page) into `report`, each
    // page at most `righePagina` lines, headings included, as the file printer breaks it; the
    // body first into `report` with the extension ".tmp", removed after. False when a file
    // cannot be written.
    [[nodiscard]] bool ScriviReport(const QString &report,
                                    const QString &verifica,
                                    const QString &campione,
                                    const Differenze &d,
                                    int righePagina,
                                    const QDate &data = QDate::currentDate());

    // The report's file in the workstation's folder under the program folder's "Temp".
    static QString FileReport();

private:
    DatabaseAzienda &m_db;
};
