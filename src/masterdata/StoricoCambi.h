#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class DatabaseAzienda;

// The exchange-rate history [Storico cambi]: the rate of every currency of [Valute] on a day.
// Nothing else reads it: documents take the current rate kept in [Valute].
class StoricoCambi
{
public:
    explicit StoricoCambi(DatabaseAzienda &db);

    struct Valuta
    {
        QString codice;
        QString simbolo;
        QString descrizione;
    };
    // Every currency in code order; nullopt when the read failed.
    std::optional<QList<Valuta>> valute();

    // The stored rates of a day by currency code (a Null rate is an invalid QVariant); each
    // row found is stamped for the window. nullopt when the read failed.
    std::optional<QHash<QString, QVariant>> carica(const QDate &data, const QStringList &codici, qint32 token);

    enum class Esito { Salvato, Rinunciato, Errore };
    struct Cambio
    {
        QString codice;
        QString testo; // as typed; empty stores 0
    };
    // Writes one row per currency for the day, in one transaction. A row that another window
    // or workstation stamped since it was loaded is overwritten only when the user agrees;
    // declining writes nothing.
    [[nodiscard]] Esito salva(const QDate &data, const QList<Cambio> &cambi, qint32 token);
    // Every rate of the day.
    [[nodiscard]] bool eliminaGiorno(const QDate &data);

    std::optional<QDate> primaData();
    std::optional<QDate> ultimaData();

    // A rate cell: empty, or a number as typed (decimal comma, optional minus).
    static bool cambioValido(const QString &testo);

    QString titoloErrori = QStringLiteral("Cambi");

private:
    std::optional<QDate> estremo(const QString &ordine);

    DatabaseAzienda &m_db;
};
