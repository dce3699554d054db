#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DatabaseAzienda;

// The recipient picker's engine: walks customers, suppliers or other parties in key order and
// makes one composer entry for every record that passes the typed filters.
class SelezioneDestinatari
{
public:
    enum Sorgente { Clienti = 0, Fornitori = 1, AnagraficheComuni = 2 };

    // Empty fields do not filter; ranges compare the typed text with the stored text.
    struct Filtro
    {
        QString daCodice, aCodice;
        QString daCodSel, aCodSel;
        QString zona, sottozona;
        QString daAgente, aAgente;
        QString daGruppo, aGruppo;
        bool soloConEmail = false;
    };

    explicit SelezioneDestinatari(DatabaseAzienda &db);

    // The entries, in key order; nullopt when the table has no rows at all ("Nessun dato da
    // stampare."). Each included record is reported to avanzamento (code, 30-character name).
    std::optional<QStringList> elabora(Sorgente s,
                                       const Filtro &f,
                                       const std::function<void(const QString &, const QString &)> &avanzamento = {});

    // Names and descriptions behind the code fields; nullopt when there is no such row.
    std::optional<QString> ragioneSociale(Sorgente s, const QString &codice);
    std::optional<QString> agente(const QString &codice);
    std::optional<QString> zona(const QString &zona, const QString &sottozona = QStringLiteral(" "));
    QString gruppo(const QString &codice);

private:
    DatabaseAzienda &m_db;
};
