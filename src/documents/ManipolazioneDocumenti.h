#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class DatabaseAzienda;

// A document as the correction window lists it.
struct DocumentoManipolazione
{
    qint64 numero = 0;
    QString serie; // trimmed, empty for none
    QDate data;
    QString codiceCliente;
    QString ragioneSociale;
    bool stampata = false;  // invoices: the due dates have been posted
    bool elaborata = false; // posted to accounting
    QString causale;
};

// Corrections the document windows do not allow, on one document of a header table and on its
// rows in the stock ledger: another number and series, another warehouse causal, the invoice's
// printed and posted flags. Each change is one transaction: a failure leaves the document as it
// was. Nothing else follows the change: due dates, commissions, links, counters and stock
// totals keep what they had.
class ManipolazioneDocumenti
{
public:
    enum class Esito { Fatto, Esistente, Errore };

    explicit ManipolazioneDocumenti(DatabaseAzienda &db);

    // The header tables, in the order the window offers them.
    static const QStringList &tabelle();
    // The row letter of a header table in the stock ledger ("F", "D", "O", "I", "P").
    static QString lettera(const QString &tabella);

    // The documents of the table in key order (number, then series); nullopt when the read failed.
    std::optional<QList<DocumentoManipolazione>> documenti(const QString &tabella);
    // The list's heading and a document's fixed-width line.
    static QString intestazione();
    static QString rigaLista(const DocumentoManipolazione &d);

    bool esisteDocumento(const QString &tabella, qint64 numero, const QString &serie);
    // Header and rows renumbered together; Esistente when the table already holds the new number
    // and series (checked in the same transaction).
    [[nodiscard]] Esito cambiaNumero(
        const QString &tabella, qint64 numero, const QString &serie, qint64 nuovoNumero, const QString &nuovaSerie);
    // Header and rows take the causal and its description together.
    [[nodiscard]] bool cambiaCausale(const QString &tabella,
                                     qint64 numero,
                                     const QString &serie,
                                     const QString &causale);
    // The invoice's "Stampata" and "Elaborata"; an invoice that is not there changes nothing.
    [[nodiscard]] bool impostaStampata(qint64 numero, const QString &serie, bool valore);
    [[nodiscard]] bool impostaElaborata(qint64 numero, const QString &serie, bool valore);

private:
    bool impostaFlag(const QString &colonna, qint64 numero, const QString &serie, bool valore);

    DatabaseAzienda &m_db;
};
