#pragma once

#include "core/Valuta.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class DatabaseAzienda;
class QObject;

// One item of a customer's credit exposure, as the workstation's work table holds it.
struct VoceRischio
{
    qint64 id = 0;
    QString tipoCliFor, codice, ragioneSociale, descrizione, tipoDoc;
    qint64 numeroDoc = 0;
    QString serieDoc;
    QDate dataDoc;
    double totale = 0;
};

// The customer-risk window's state line and its colour.
struct StatoRischio
{
    enum class Colore { Nessuno, Rosso, Verde };
    QString testo;
    Colore colore = Colore::Nessuno;
};

// The customer-risk window's reads and print: the customer and its credit limit, the items the
// risk rules leave in the workstation's rows, the state against the limit.
class RischioClienteFinestra
{
public:
    explicit RischioClienteFinestra(DatabaseAzienda &db);

    struct Cliente
    {
        QString ragioneSociale;
        double fido = 0;
    };
    std::optional<Cliente> cliente(const QString &codice);
    // Refills the workstation's rows for the customer (every customer when empty) and reads
    // them in "ID" order; false when there is none.
    bool carica(const QString &postazione, const QString &codice, QList<VoceRischio> &voci);
    // Against the credit limit: exceeded, or still available (a risk equal to the limit too).
    static StatoRischio stato(const QString &codice, double fido, double rischio, const QString &simbolo);
    // The report "Stampa rischio.xml" over the workstation's rows; false when nothing printed.
    bool stampa(const QString &postazione,
                const QString &codice,
                const QString &ragioneSociale,
                const QString &fido,
                const QString &rischio,
                const QString &stato,
                QObject *finestra);

private:
    DatabaseAzienda &m_db;
};
