#pragma once

#include "production/clsDistinteBasi.h"

#include <QString>
#include <QVariantList>

#include <optional>

class DatabaseAzienda;
class QObject;

// The lists of the production archives for a range of codes: bills with their rows, work
// centres with their operations, work-cycle sheets with their phases and costs. Either end of
// a range may be empty; codes are bound values.
class StampeArchiviProduzione
{
public:
    struct Intervallo
    {
        QString da, a;       // codes as shown
        QString desDa, desA; // their descriptions as shown
    };

    explicit StampeArchiviProduzione(DatabaseAzienda &db)
        : m_db(db)
    {}

    // The statements, their values appended to `valori`.
    static QString IstruzioneDistinte(const QString &da, const QString &a, QVariantList &valori);
    static QString IstruzioneCentri(const QString &da, const QString &a, QVariantList &valori);
    static QString IstruzioneSchede(const QString &da, const QString &a, QVariantList &valori);

    // Done when printed; cancelled when the user cancelled the destination.
    EsitoDistinte StampaDistinte(const Intervallo &intervallo, QObject *finestra);
    EsitoDistinte StampaCentri(const Intervallo &intervallo, QObject *finestra);
    EsitoDistinte StampaSchede(const Intervallo &intervallo, QObject *finestra);

    // What the range fields show beside a code; nullopt when the archive lacks it (a bill:
    // its item's description, empty when the code is no item).
    static std::optional<QString> DescrizioneDistinta(DatabaseAzienda &db, const QString &codice);
    static std::optional<QString> DescrizioneCentro(DatabaseAzienda &db, const QString &codice);
    static std::optional<QString> DescrizioneScheda(DatabaseAzienda &db, const QString &codice);

private:
    DatabaseAzienda &m_db;
};
