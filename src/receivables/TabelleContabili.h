#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DatabaseAzienda;

// The program's own accounting causals ([Causali Contabili Collegamento]) and ledger accounts
// ([Contropartite]): a code and a description each, kept by their grid and record windows.
class TabelleContabili
{
public:
    enum class Tabella { Causali, Contropartite };
    struct Voce
    {
        QString codice, descrizione;
    };

    TabelleContabili(DatabaseAzienda &db, Tabella tabella);

    // Every row, in the table's code order; nullopt on a read error (told).
    std::optional<QList<Voce>> elenco();
    // The row with this code; nullopt when there is none, `errore` set on a read error.
    std::optional<Voce> leggi(const QString &codice, bool *errore = nullptr);
    // Added or, when the code exists, its description replaced.
    [[nodiscard]] bool salva(const Voce &v);
    // The rows with these codes deleted, in one transaction; a code no longer there is skipped.
    [[nodiscard]] bool elimina(const QStringList &codici);

    QString tabella() const;
    QString colonnaCodice() const;
    QString colonnaDescrizione() const;

private:
    DatabaseAzienda &m_db;
    Tabella m_tabella;
};
