#pragma once

#include "core/Valuta.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class DatabaseAzienda;

// The customers' instalments grouped by agent as a paged text listing of 131 columns: a line per
// instalment, subtotals per customer or per period, totals per agent, the final balance and the
// totals by kind of payment.
class ScadenzarioAgenti
{
public:
    // As the print window passes them: texts as typed, positions of its lists.
    struct Argomenti
    {
        QString dataStampa, daAgente, aAgente, daScadenza, aScadenza, daDataDoc, aDataDoc;
        QString daCliente, aCliente, daGruppo, aGruppo;
        int stato = 0;                               // 0 open or partly paid, 1 all
        int presentazione = 0;                       // 0 all, 1 "SC", 2 "IN", 3 "SB"
        QString pagamento = QStringLiteral("Tutti"); // the list entry; "Tutti" for all
        QString periodo = QStringLiteral("Tutti");   // the list entry
        QString ordine = QStringLiteral("0  Codice Cli/For");
        QString righePagina;
    };

    // One instalment as the listing reads it.
    struct Riga
    {
        QString agente, ragioneSocialeAgente, tipo, codice, ragioneSociale, tipoEffetto;
        QDate scadenza;
        qint32 numero = 0;
        qint64 numeroDocumento = 0;
        QString serie;
        QDate dataDocumento;
        QString simbolo;
        double cambio = 1;
        Valuta importo, pagato;
    };

    // What shapes the body besides its rows.
    struct Forma
    {
        QDate riferimento; // the period classes are measured from it
        int stato = 0;     // 1: the paid amount counts as 0
        int periodo = 0;   // position in the period list, 0 all
        int ordine = 0;    // 0 by customer, 1 by period
        QString simboloConto;
        int decimaliImporti = 2;
        int decimaliCambi = 7;
    };

    explicit ScadenzarioAgenti(DatabaseAzienda &db);

    QString titolo = QStringLiteral("Stampa scadenzario");

    // Selects, writes the listing and sends it to the destination the user picks; false when
    // nothing was printed.
    bool stampa(const Argomenti &a);
    // The selection in the listing's order; false after an error (shown).
    bool leggi(const Argomenti &a, QList<Riga> &righe);

    // The body of the listing, line by line.
    static QStringList corpo(const QList<Riga> &righe, const Forma &f);
    // The nine headings (the third carries the page number) and the footing.
    static QStringList intestazioni(const Argomenti &a, const QString &azienda, const QDate &oggi);
    static QString piede(const QString &ditta, const QString &partitaIva);
    // The workstation's own copy of the listing under the program's Temp folder.
    static QString fileReport();

private:
    DatabaseAzienda &m_db;
};
