#pragma once

#include "core/Valuta.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class DatabaseAzienda;
class QObject;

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
    // The workstation's lines in order; right after this object's elabora() for the same
    // workstation, the lines it wrote, without reading them back.
    bool righe(const QString &postazione, QList<RigaEstrattoConto> &righe);
    // What was paid on a document: the payments of its instalments less the instalments that
    // replace unpaid ones.
    Valuta pagatoPartita(
        const QString &tipo, const QString &codice, qint64 numero, const QString &serie, const QDate &data);
    // The kind of payment as an instalment line names it; empty for an unknown code.
    static QString descrizioneTipoEffetto(const QString &codice);
    // The columns a statement writes to its work table, in the order of its lines.
    static const QStringList &colonneRighe();
    // An issued invoice of that number, series and date.
    bool esisteFattura(qint64 numero, const QString &serie, const QDate &data);

    // The company-wide texts of the statement e-mail.
    static const QString NomeOggettoEmail, NomeTestoEmail;
    struct OpzioniEmail
    {
        QString oggetto, testo;
    };
    OpzioniEmail leggiOpzioni();
    [[nodiscard]] bool salvaOpzioni(const OpzioniEmail &o);
    // "%c" becomes the counterpart's name and "%a" the company's, in one pass: a name that
    // holds "%a" stays as it is. Case counts ("%C" stays).
    static QString SostituisciVariabiliEmail(const QString &testo, const QString &controparte, const QString &azienda);
    // What the print object mails: the counterpart's address, and the subject and text of the
    // settings with their variables replaced (empty where the setting is: the object's default).
    struct Email
    {
        QString destinatario, oggetto, messaggio;
    };
    Email email(const QString &tipo, const QString &codice);
    // The workstation's statement over "Stampa estratto conto.xml", printed or mailed; false
    // when nothing was delivered.
    bool stampa(const QString &postazione,
                const QString &tipo,
                const QString &codice,
                const QString &ragioneSociale,
                const QString &fido,
                const QString &saldo,
                QObject *finestra);

private:
    DatabaseAzienda &m_db;
    // The lines the last elabora() committed, for the righe() that follows it (once).
    QList<RigaEstrattoConto> m_scritte;
    QString m_postazioneScritte;
    bool m_scritteNote = false;
};
