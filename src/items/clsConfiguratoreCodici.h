#pragma once

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class DatabaseAzienda;

// The code configurator's reads and writes: structures, attribute tables and the counters
// that continue the item codes already there. Every value is bound.
class clsConfiguratoreCodici
{
public:
    explicit clsConfiguratoreCodici(DatabaseAzienda &db);

    struct Elemento
    {
        int lunghezza = 0;
        QString valori;
        QString descrizione;
        QString allineamento;
        QString riempimento;
    };
    using Struttura = std::array<Elemento, 10>;

    // The structures in code order: code and description.
    QList<std::pair<QString, QString>> strutture();
    std::optional<Struttura> LocalizzaRecord(const QString &codice);

    QList<std::pair<QString, QString>> attributi(const QString &tabella);
    bool ExistsAttributo(const QString &tabella, const QString &attributo);
    QString GetDesAttributo(const QString &tabella, const QString &attributo);
    [[nodiscard]] bool SalvaRecordAttributo(const QString &tabella,
                                            const QString &attributo,
                                            const QString &descrizione);
    [[nodiscard]] bool EliminaAttributo(const QString &tabella, const QString &attributo);

    // The next counter after the greatest (in text order) of the `lunghezza` characters that
    // follow `porzione` in the item codes beginning with it; 1 when there is none.
    qint64 GetValoreContatore(const QString &porzione, int lunghezza);
    // The same for a counter that begins the code: the greatest numeric first part, plus one.
    qint64 GetValoreContatorePrimoElemento(int lunghezza);
    // The first counter from `n` on whose code (as `codicePer` makes it) is no item yet.
    qint64 primoLibero(qint64 n, const std::function<QString(qint64)> &codicePer);

    // The counter's text in its element: alignment "D" and fill "0" as the structure says.
    static QString propostaContatore(qint64 n, int lunghezza, const QString &allineamento, const QString &riempimento);
    // An element's text fitted to its length: cut, or padded with blanks on the side away from
    // its alignment.
    static QString adatta(const QString &testo, int lunghezza, const QString &allineamento);

private:
    DatabaseAzienda &m_db;
};
