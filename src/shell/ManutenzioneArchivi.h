#pragma once

#include "core/db/DatabaseAzienda.h"

#include <QString>
#include <QStringList>

// The maintenance window's work on the company database. Each operation closes the database
// it is given and opens it again before returning.
class ManutenzioneArchivi
{
public:
    ManutenzioneArchivi(DatabaseAzienda &db, const ParametriConnessione &p, const QString &percorsoDatabase);

    // The archives the reset window compacts up to a date, and the operation each hands it.
    static const QStringList &archiviCompattabili();
    static QString operazioneCompattamento(int indice);

    // The password the widening conversion asks for: the setting "PasswordManutenzione" of
    // section "ParametriGenerali" of Corvella.ini, "turol" when not set; compared exactly.
    static bool passwordAmministratore(const QString &digitata);
    static bool utenteAutorizzato(const QString &utente); // the Supervisore only

    // Safety copy (.BAK), compaction told with both sizes, then the document repairs, which run
    // even when the copy failed (nothing is compacted then). False when something failed.
    bool recuperaECompatta();
    // The schema upgrade on request; with `aumentaDecimali` amounts declared double become
    // double. True when the database was converted and its version recorded.
    bool converti(bool aumentaDecimali);
    // Flags and movement numbers of documents left half-way, header discounts onto rows.
    [[nodiscard]] bool riparaDocumenti();

    bool riapri();
    // Whether the database is the session's (the company settings then follow a conversion).
    bool dellaSessione() const;

private:
    void chiudi();
    qint64 dimensione();

    DatabaseAzienda &m_db;
    ParametriConnessione m_p;
    QString m_percorso;
};
