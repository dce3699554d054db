#pragma once

#include "masterdata/AnagraficaSoggetto.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// Sales agents [Anagrafica Agenti], keyed by "Codice Agente" (six digits): the row, the last
// code, the company's proposals for a new agent and the checks before saving. The two accrued
// totals are kept by the definitive commission statement; the window shows them as stored.
class Agenti : public AnagraficaSoggetto
{
public:
    explicit Agenti(DatabaseAzienda &db);

    // Six digits; empty when the text's number is 0 or it holds other characters.
    static QString formattaCodice(const QString &testo);
    // The company's proposals for a new agent, as the fields show them; nothing when the
    // company row is missing.
    struct Predefiniti
    {
        QString codiceIva;
        QString percRitenuta, percImponibileRitenuta, percEnasarco;
    };
    std::optional<Predefiniti> leggiPredefiniti();

    // Another agent with this VAT number.
    bool esistePartitaIva(const QString &partitaIva);

    struct Dati
    {
        QString codice, ragioneSociale, nazione, codiceIva, partitaIva, codiceFiscale;
    };
    enum class Campo { Nessuno, Codice, RagioneSociale, Nazione, CodiceIva, PartitaIva, CodiceFiscale };
    // The checks before saving, one message at a time; Nessuno when the row may be saved.
    Campo verificaObbligatori(const Dati &d, const QString &titolo);

    // The display text of a percentage ("#0.00"); a value outside -100..100 is refused.
    static QString testoPercentuale(double valore);
    static bool percentualeValida(const QString &testo);
};
