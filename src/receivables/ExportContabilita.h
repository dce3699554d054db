#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DatabaseAzienda;
class Query;

// The invoices and credit notes of a date range handed to the accounting program: the journal
// file (one registration per invoice, one per down payment, one per free-goods VAT slot) and
// the file of the customers and suppliers named on them. Both files are written whole under
// temporary names and put in place together; the invoices that got their registration are
// marked exported in the same transaction, so a failure leaves the earlier files and marks.
class ExportContabilita
{
public:
    struct Parametri
    {
        QDate daData, aData;
        bool contabilizzaDataFattura = true;
        QDate dataContabilizzazione;
        bool rielabora = false;
        bool datiFatturazione = false;
        QString causaleIncassi, causaleFatture, causaleNoteCredito, cassa, causaleOmaggi, imponibileOmaggi, ivaOmaggi,
            clienti, ricaviStandard, ricaviAccessori, ivaVendite, prefissoCodiceCliente;
        QString fileGenerato, fileClienti;
    };

    explicit ExportContabilita(DatabaseAzienda &db);

    // The run; false, after telling why, when nothing could be done or a write failed (nothing
    // changed then). Told on success: the count of registrations and the two files.
    [[nodiscard]] bool Elabora(const Parametri &p, const QString &titolo);

    // Registrations written by the last run (0 when it found nothing).
    int registrazioni() const { return m_registrazioni; }
    const QStringList &righePrimaNota() const { return m_primaNota; }
    const QStringList &righeClienti() const { return m_clienti; }

    // A customer or supplier code moved into the prefix's range: prefix 12 makes 000042 120042,
    // no prefix 42; a code whose numeric value is 0 stays as it is.
    static QString RemakeCodiceCliente(const QString &codice, const QString &prefisso);

    // Test hook: the writes of the two files go through here (the real one by default).
    using ScritturaFiles
        = std::function<bool(const QStringList &percorsi, const QList<QByteArray> &contenuti, QString *errore)>;
    void impostaScrittura(ScritturaFiles s) { m_scrittura = std::move(s); }
    // Writes every file under a temporary name beside it, then puts them all in place; when any
    // step fails the files that were there stay as they were.
    static bool ScriviFilesInsieme(const QStringList &percorsi, const QList<QByteArray> &contenuti, QString *errore);

private:
    struct Fattura;
    struct Ricavo
    {
        QString conto;
        double somma = 0;
    };
    bool estraiCliFor(const Parametri &p, const QString &titolo);
    bool leggiRicaviRaggruppati(const Parametri &p);
    bool ricaviFattura(const Fattura &f, QList<Ricavo> &ricavi);
    bool registraFattura(const Parametri &p, const Fattura &f);

    DatabaseAzienda &m_db;
    int m_registrazioni = 0;
    QStringList m_primaNota, m_clienti;
    ScritturaFiles m_scrittura;
    // The revenue read of an invoice, prepared once a run for each form of its series condition.
    QHash<QString, std::shared_ptr<Query>> m_ricavi;
    // On a server, every invoice's revenue read at once: by number and series folded.
    bool m_ricaviLetti = false;
    QHash<QString, QList<Ricavo>> m_ricaviRaggruppati;
    // The company's VAT codes of collection expenses and stamp duty with their rates, read once a run.
    QString m_ivaIncasso, m_ivaBolli;
    double m_aliquotaIncasso = 0, m_aliquotaBolli = 0;
};
