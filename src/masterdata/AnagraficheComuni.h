#pragma once

#include "masterdata/AnagraficaSoggetto.h"

#include <QString>

// Other parties [Anagrafiche Comuni]: sales clerks, contacts and other persons and firms,
// under a six-digit code.
class AnagraficheComuni : public AnagraficaSoggetto
{
public:
    explicit AnagraficheComuni(DatabaseAzienda &db);

    // Six digits ("000007"), or empty for a code whose value is 0.
    static QString formattaCodice(const QString &testo);

    struct Dati
    {
        QString codice, ragioneSociale, nazione, partitaIva, codiceFiscale;
    };
    enum class Campo { Nessuno, Codice, RagioneSociale, Nazione, PartitaIva, CodiceFiscale };
    // The checks before saving, with their messages and questions; Nessuno when the row may
    // be saved.
    Campo verificaObbligatori(const Dati &d, const QString &titolo);

    bool esistePartitaIva(const QString &partitaIva);
    // A country's description, nullopt when [Nazioni] has no such code.
    static std::optional<QString> descrizioneNazione(DatabaseAzienda &db, const QString &codice);
    std::optional<QString> descrizioneNazione(const QString &codice) { return descrizioneNazione(db(), codice); }

    // The analytic print's rows, in code order.
    static QString sqlStampa();
};
