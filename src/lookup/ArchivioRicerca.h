#pragma once

#include "core/db/DatabaseAzienda.h"
#include "core/db/TrigrammiOrdinati.h"

#include <QList>
#include <QString>
#include <QVariantList>

class IstruzioneRicerca;

// The lookups' own connection to a company database, opened with the session's connection
// settings (password included), so a protected database opens as it does for the program.
// Kept open between lookups: a lookup must appear at once, and checking the database password
// costs more than a whole search.
class ArchivioRicerca
{
public:
    // Opens the database, or keeps the open one when the settings are the same.
    [[nodiscard]] bool apri(const ParametriConnessione &p);
    void chiudi() { m_db.chiudi(); }
    bool aperto() const { return m_db.aperto(); }
    DatabaseAzienda &database() { return m_db; }

    // One page of rows, in the given ordering (see IstruzioneRicerca::sql).
    [[nodiscard]] bool pagina(
        const IstruzioneRicerca &istr, const QString &ordinamento, int inizio, int quante, QList<QVariantList> &righe);
    // PostgreSQL: a contains-search whose rarest trigram has fewer rows than this reads them
    // all instead of walking them in order (tests set 0 to walk a small archive).
    void impostaTrigrammiRari(int righe) { m_trigrammiRari = righe; }
    // A search sorted by another indexed column first reads this many rows along its index, or
    // perRiga for each row up to the page's end when more (a common pattern matches far more
    // often than one row in perRiga; tests set a few to walk a small archive). PostgreSQL's
    // ordered index reads as many places of a pattern's trigram at most, the same way.
    static constexpr qint64 RigheCammino = 2000;
    static constexpr qint64 RigheCamminoPerRiga = 20;
    void impostaCammino(qint64 minime, qint64 perRiga)
    {
        m_righeCammino = minime;
        m_righeCamminoPerRiga = perRiga;
    }

    // The description of a code in a table of the program (names fixed by the caller, the code
    // bound and trimmed); "" when not found.
    QString descrizione(const QString &tabella,
                        const QString &colonnaCodice,
                        const QString &colonnaDescrizione,
                        const QString &codice);

    // The settings store [Riferimenti standard]: the text value and the memo value of a
    // setting, found by its trimmed name; the default when the setting does not exist.
    QString riferimento(const QString &nome, const QString &predefinito = {});
    QString riferimentoMemo(const QString &nome);
    // Writes the setting (added when missing); false on any error.
    bool scriviRiferimento(const QString &nome, const QString &valore);
    bool scriviRiferimentoMemo(const QString &nome, const QString &valore);

private:
    DatabaseAzienda m_db;
    int m_trigrammiRari = TrigrammiOrdinati::RigheContate;
    qint64 m_righeCammino = RigheCammino;
    qint64 m_righeCamminoPerRiga = RigheCamminoPerRiga;
};
