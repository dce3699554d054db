#pragma once

#include <QString>

#include <functional>

class DatabaseAzienda;

// Customer commitments copied from another company's database (a SQLite company file, opened
// read-only) into the open company: header and rows by column name, each row applied to the
// stock progressives. One transaction per commitment, together with the customer, items and
// lots it needs that the company lacks (copied from the other company's masters): a commitment
// that cannot be copied whole leaves nothing behind, is skipped and logged.

// The selection as typed in the window: empty or zero bounds take everything.
struct SelezioneImportImpegni
{
    QString daNumero, aNumero;
    QString daSerie, aSerie;
    QString daData, aData; // dd/MM/yyyy
};

struct EsitoImportImpegni
{
    int importati = 0;
    int saltati = 0; // each with a line in the log
};

class ImportImpegni
{
public:
    explicit ImportImpegni(DatabaseAzienda &azienda, qint32 token = 0);

    // False when the other database cannot be opened or read; the messages are shown.
    [[nodiscard]] bool Esegui_Import(const QString &percorso,
                                     const SelezioneImportImpegni &s,
                                     EsitoImportImpegni &e,
                                     const std::function<void(const QString &)> &progresso = {});

    // The run's log of skipped commitments, in the Temp folder of the program folder.
    static QString percorsoLog();

private:
    DatabaseAzienda &m_db;
    qint32 m_token;
};
