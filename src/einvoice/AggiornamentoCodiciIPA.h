#pragma once

#include "core/Avvisi.h"

#include <QString>
#include <QUrl>

class DatabaseAzienda;

// The update of [PA UO] from the offices file ("ou.txt", tab-separated, one header row) that the
// public administrations' index publishes: downloaded over HTTPS into the program folder's Temp,
// then read in one transaction. Rows end with LF (a CR before it is dropped); rows with fewer
// columns than the file's layout are skipped and counted; a value the file leaves empty never
// replaces one already stored.
class AggiornamentoCodiciIPA
{
public:
    struct Esito
    {
        bool riuscito = false; // false: nothing was written
        int nuovi = 0;
        int aggiornati = 0;
        int incomplete = 0; // rows with too few columns
    };

    explicit AggiornamentoCodiciIPA(DatabaseAzienda &db);

    // The setting that holds the download address, and its default.
    static QString chiaveIndirizzo();
    static QString indirizzoPredefinito();
    QUrl indirizzo() const;
    // Seconds a silent download waits before giving up.
    int attesaSecondi = 60;

    // The whole run as the registry's tool does it: question, download, import, summary; the
    // messages are titled `titolo`. False when the user declined or nothing could be imported.
    bool Aggiorna(const QString &titolo);
    // Downloads the file into `file`; false with the failure message shown.
    bool scarica(const QString &file, const QString &titolo);
    // Reads a file already on disk into the table.
    Esito importa(const QString &file);
    // The summary the user is shown, and its icon: a warning when nothing was done or rows were
    // left out.
    static QString riepilogo(const Esito &e);
    static Avvisi::Icona iconaRiepilogo(const Esito &e);

private:
    DatabaseAzienda &m_db;
};
