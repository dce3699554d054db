#pragma once

#include "core/Valuta.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class DatabaseAzienda;

// The commission ledger kept by hand: one header per agent and document in [Provvigioni
// Testate], its instalment rows in [Provvigioni Righe]. A save writes the header and replaces
// every row in one transaction; a new header takes its number there, under the numbering lock.
class ProvvigioniAgenti
{
public:
    // The document key: agent, "F" invoice or "N" credit note, number, series, date.
    struct Chiave
    {
        QString agente;
        QString tipo = QStringLiteral("F");
        qint64 numero = 0;
        QString serie; // as typed; sought as one blank when empty, stored trimmed
        QDate data;
    };
    struct Testata
    {
        qint32 numero = 0; // the commission number; 0 for a header not yet saved
        QString cliente;
        Valuta totaleDocumento, totaleImponibile, totaleProvvigione;
    };
    struct Riga
    {
        QDate scadenza; // invalid: no due date
        Valuta imponibile, provvigione;
        QString tipoPagamento;
        qint64 effetto = 0;
        bool maturata = true;
        bool stampata = false;
        QString descrizione;
    };
    enum class Esito { Salvato, Rinunciato, Errore };

    explicit ProvvigioniAgenti(DatabaseAzienda &db);

    // The header of the key with its rows in order; with a token the header is first stamped
    // for that window. nullopt for a key with no header (or a failed read: errore()).
    std::optional<Testata> carica(const Chiave &k, QList<Riga> &righe, std::optional<qint32> token = std::nullopt);
    bool errore() const { return m_errore; }
    // The number a new commission would take now (shown only: the save takes its own).
    qint32 numeroProposto();
    // Writes the header and its rows; a header stamped by another window asks first
    // (Rinunciato when the user keeps the other's). `t.numero` gets the number stored.
    [[nodiscard]] Esito salva(const Chiave &k, Testata &t, const QList<Riga> &righe, qint32 token);
    // Deletes the headers of the key and the rows of their numbers.
    [[nodiscard]] bool elimina(const Chiave &k);

    // Moves in document-key order.
    std::optional<Chiave> precedente(const Chiave &k);
    std::optional<Chiave> successivo(const Chiave &k);
    std::optional<Chiave> primo();
    std::optional<Chiave> ultimo();
    // The first header at or after the key.
    std::optional<Chiave> daChiave(const Chiave &k);

    // The series as the key index holds it: one blank when empty.
    static QString serieChiave(const QString &serie);

private:
    std::optional<Chiave> vicina(const QString &confronto, const QString &ordine, const Chiave &k, bool conChiave);

    DatabaseAzienda &m_db;
    bool m_errore = false;
};
