#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class DatabaseAzienda;

// The company parameters as the parameters window keeps them: the one row of [Tabella Azienda]
// (read first row, stamped for the window) and four named settings of the settings store,
// written back together in one transaction; and the lookups of the window's code fields.
class EditParametriAzienda
{
public:
    static const QString NomeTabella;

    // The named settings kept beside the row.
    struct Riferimenti
    {
        bool stampaNoteValiditaFE = false;
        QString noteValiditaFE;
        bool disabilitaFido = false;
        bool checkDateUltimiPrezzi = false;
    };
    enum class Esito { Salvato, Rinunciato, Errore };

    // A code sought in its archive: found with its columns, or not found, or the read failed.
    struct Codice
    {
        bool trovato = false;
        bool errore = false;
        int numeroErrore = 0;
        QString descrizione;
        QString tipo; // payment terms: their type
    };

    explicit EditParametriAzienda(DatabaseAzienda &db);

    DatabaseAzienda &db() const { return m_db; }

    // The first row by column name as the table declares it, stamped for the window first; an
    // empty map when the table has no row; nullopt when the read failed (the error is on db).
    std::optional<QVariantMap> leggi(qint32 token);
    Riferimenti leggiRiferimenti();

    // Writes the columns given (adding the row to an empty table) and the four settings. A row
    // stamped by another window or workstation since this one read it asks before overwriting:
    // Rinunciato when the user declines. A failure is told to the user (title `titolo`) and
    // leaves the row and the settings as they were.
    [[nodiscard]] Esito scrivi(const QVariantMap &valori, const Riferimenti &r, qint32 token, const QString &titolo);

    Codice causale(const QString &codice);
    Codice deposito(const QString &codice);
    Codice pagamento(const QString &codice);
    Codice codiceIva(const QString &codice);
    Codice valuta(const QString &codice);

private:
    Codice cerca(const QString &tabella, const QString &codice, const QStringList &colonne);

    DatabaseAzienda &m_db;
};
