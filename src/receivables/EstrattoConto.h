#pragma once

#include "core/Valuta.h"

#include <QDate>
#include <QList>
#include <QString>

class DatabaseAzienda;

// What a statement covers.
struct SelezioneEstrattoConto
{
    QString tipo = QStringLiteral("CL"); // "CL" or "FO"
    QString codice = {};
    QDate da = {}, a = {}; // document dates; invalid: 01/01/1980 and 31/12/2050
    bool soloAperte = true;
    bool conEmissione = false; // a bill-issue line after each presented instalment
};

// One line of the statement as the work table keeps it (already formatted).
struct RigaEstrattoConto
{
    QString descrizione, numero, serie, note, data, simbolo, importo, pagato, progressivo, dataPagamento;
};

// The statement of account: the workstation's rows of [Elaborazione Estratto Conto] rebuilt in
// one transaction from the register (each document, its instalments and its balance, with a
// running balance), read back in order.
class EstrattoConto
{
public:
    explicit EstrattoConto(DatabaseAzienda &db);

    QString titolo = QStringLiteral("Visualizza estratto conto");

    // False after an error (shown). `documenti` false when the selection holds no document
    // ("Nessun dato da elaborare." shown); the table is then left empty.
    bool elabora(const QString &postazione,
                 const SelezioneEstrattoConto &s,
                 Valuta &totaleDocumenti,
                 Valuta &saldo,
                 bool &documenti);
    bool righe(const QString &postazione, QList<RigaEstrattoConto> &righe);
    // What was paid on a document: the payments of its instalments less the instalments that
    // replace unpaid ones.
    Valuta pagatoPartita(
        const QString &tipo, const QString &codice, qint64 numero, const QString &serie, const QDate &data);
    // The kind of payment as an instalment line names it; empty for an unknown code.
    static QString descrizioneTipoEffetto(const QString &codice);
    // An issued invoice of that number, series and date.
    bool esisteFattura(qint64 numero, const QString &serie, const QDate &data);

private:
    DatabaseAzienda &m_db;
};
