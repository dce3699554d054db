#pragma once

#include "core/Valuta.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// One instalment of the due-date register [Scadenziario], as its window loads and writes it.
struct Scadenza
{
    qint32 numero = 0;                   // "Numero Progressivo"
    QString tipo = QStringLiteral("CL"); // "CL" receivable, "FO" payable
    QString codiceCliente, ragioneSociale, indirizzo, cap, localita, provincia, codiceRecapito;
    QString banca, descrizioneBanca, agenzia, descrizioneAgenzia, contoCorrente, iban, bban;
    QString tipoEffetto;
    qint64 numeroDocumento = 0;
    QString serie;
    QDate dataDocumento;
    Valuta importoDocumento;
    QDate dataScadenza;
    Valuta importoScadenza, importoPagato, importoBollo;
    QDate dataPagamento;
    QString valuta;
    double cambio = 1; // Null read as 1
    QString descrizione, note;
    bool distinta = false;
    QString tipoPresentazione; // a Null text stays Null (it shows "S.B.F."), "" shows "Sconto"
    QString bancaPresentazione, agenziaPresentazione;
    QDate dataPresentazione;
    bool emesso = false, sospeso = false, insoluto = false, contabilizzato = false;
    qint32 numeroInsoluto = 0;
    int flagUnificata = 0; // 0 ordinary, 1 merged, 2 absorbed by a merge
    QString contrattoPA;
    qint64 protocollo = 0; // "NumeroDiProtocollo": read, never written by the register's window
    qint32 progressivoDistinta = 0;
    // The marks of bank lists, issues and accounting as the window loaded them (column ->
    // value): the save rewrites one only when it differs, so an issue made meanwhile stays.
    QVariantMap marcheLette;

    Valuta residuo() const { return importoScadenza - importoPagato; }
};

// Kinds of payment in the window's list order, as "RB Ric.Bancaria"; the code is the first two
// characters.
QStringList TipiEffettoScadenza();
// Bank receipts, bills of exchange and bank notices: paid all or nothing, presented in bank lists.
bool IsEffettoBancario(const QString &tipoEffetto);
