#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class DatabaseAzienda;

// A numbering counter as the counters window shows it: the last document issued under a
// numbering key and series.
struct ProgressivoNumerazione
{
    QString tipo;  // numbering key: "DT", "FI", "OF", "IC", "PC"
    QString serie; // trimmed, upper case; empty for none
    qint64 numero = 0;
    QDate data; // invalid: Null
};

// The engine of the counters window. Showing a counter stamps its row for the window and
// remembers what was shown. A document save moves a counter without stamping it, so a save
// compares the stored number, date and stamp with those shown: any difference asks before
// overwriting, and a change that comes between the question and the write asks again.
class ProgressiviNumerazione
{
public:
    enum class Esito { Salvato, Rinunciato, Errore };

    ProgressiviNumerazione(DatabaseAzienda &db, qint32 tokenFinestra);

    // The keys of the type options, in their order.
    static const QStringList &chiaviTipo();

    // The counter of the key and series, stamped for the window; nullopt when there is none (or
    // the read failed: errore()).
    std::optional<ProgressivoNumerazione> localizza(const QString &tipo, const QString &serie);
    bool errore() const { return m_errore; }
    // Writes the counter (added when missing): number, date (Null when invalid), stamp.
    // Rinunciato: it changed since it was shown and the user chose to keep the other's values.
    [[nodiscard]] Esito salva(const ProgressivoNumerazione &p);
    // Deletes every row of the key and series.
    [[nodiscard]] bool cancella(const QString &tipo, const QString &serie);

    // The counters in key order (key, then series): the first, the last, and the neighbours of
    // a key and series; nullopt at either end.
    using Chiave = std::pair<QString, QString>;
    std::optional<Chiave> primo();
    std::optional<Chiave> ultimo();
    std::optional<Chiave> precedente(const QString &tipo, const QString &serie);
    std::optional<Chiave> successivo(const QString &tipo, const QString &serie);

private:
    struct Stato
    {
        bool esiste = false;
        qint64 numero = 0;
        QDate data;
        qint64 hWnd = 0;
        QString clientName;
        bool operator==(const Stato &) const = default;
    };

    std::optional<Stato> leggi(const QString &tipo, const QString &serie, bool blocca);
    bool scrivi(const ProgressivoNumerazione &p, bool esiste, bool &scritta);
    std::optional<Chiave> vicina(const QString &condizione, const QString &ordine, const QVariantList &valori);

    DatabaseAzienda &m_db;
    qint32 m_token;
    bool m_errore = false;
    // What the window shows: the key and series, and the row as it was read.
    QString m_tipoMostrato;
    QString m_serieMostrata;
    std::optional<Stato> m_mostrato;
};
