#pragma once

#include <QString>

#include <optional>

class DatabaseAzienda;

// The notes ([NOTE]) of a document's customer or supplier, read and written back by the notes
// window beside the document.
class NoteControparte
{
public:
    explicit NoteControparte(DatabaseAzienda &db)
        : m_db(db)
    {}

    // "Anagrafica Clienti" or "Anagrafica Fornitori"; any other name is no table of parties.
    static bool archivioAmmesso(const QString &nomeArchivio);
    // The notes as stored; nullopt when the party is missing (or the read failed).
    std::optional<QString> carica(const QString &nomeArchivio, const QString &controparte);
    // Writes the text exactly as given; false when the party is missing or the write failed
    // (a database error has been shown).
    [[nodiscard]] bool salva(const QString &nomeArchivio, const QString &controparte, const QString &testo);

private:
    DatabaseAzienda &m_db;
};
