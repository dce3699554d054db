/*
 * Holds the agent-specific rules on top of the shared master data class: code format, company
 * defaults, duplicate VAT lookup and the checks before saving. The window first normalises what
 * was typed, then passes the fields to verificaObbligatori, which stops at the first problem and
 * names the field to return to. Percentages are handled as display text, with one function to
 * format them and one to check their range.
 */
#include "masterdata/Agenti.h"

#include "controls/ConversioniCampi.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"

Agenti::Agenti(DatabaseAzienda &db)
    : AnagraficaSoggetto(db, QStringLiteral("Anagrafica Agenti"), QStringLiteral("Codice Agente"))
{}

// "42" becomes "000042", while "4A", "0" and blank text give an empty string.
QString Agenti::formattaCodice(const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty() || ContieneNonCifre(t) || NumNullToZero(t) == 0)
        return {};
    return FormattaCodice6Cifre(t);
}

std::optional<Agenti::Predefiniti> Agenti::leggiPredefiniti()
{
    Query qy(db());
    // The values are read below by position, so the column order here must match the indexes 0 to
    // 3.
    if (!qy.esegui(QStringLiteral("SELECT \"Codice Iva Standard\", \"Perc Ritenuta\", \"Perc Imponibile Ritenuta\", "
                                  "\"Perc Enasarco\" FROM \"Tabella Azienda\""),
                   {})
        || !qy.next())
        return std::nullopt;
    Predefiniti p;
    p.codiceIva = qy.valore(0).toString().trimmed();
    // A percentage that is NULL stays an empty field, so it can be told apart from a stored 0,
    // which is formatted as a number.
    const auto testo = [&](int i) {
        return qy.valore(i).isNull() ? QString() : testoPercentuale(qy.valore(i).toDouble());
    };
    p.percRitenuta = testo(1);
    p.percImponibileRitenuta = testo(2);
    p.percEnasarco = testo(3);
    return p;
}

bool Agenti::esistePartitaIva(const QString &partitaIva)
{
    // "G" selects the agents in a lookup shared with customers ("C") and suppliers ("F").
    return EsistePartitaIva(db(), QStringLiteral("G"), partitaIva.trimmed());
}

Agenti::Campo Agenti::verificaObbligatori(const Dati &d, const QString &titolo)
{
    // The base class checks code, name and country first; its result is translated into this
    // class's own field list.
    switch (verificaPrimi(d.codice, d.ragioneSociale, d.nazione, titolo)) {
    case Primo::Codice:
        return Campo::Codice;
    case Primo::RagioneSociale:
        return Campo::RagioneSociale;
    case Primo::Nazione:
        return Campo::Nazione;
    case Primo::Nessuno:
        break;
    }
    // Tested before the country is looked at, so foreign agents need a VAT code too.
    if (d.codiceIva.trimmed().isEmpty()) {
        obbligatorio(QStringLiteral("Il codice iva è un campo obbligatorio."), titolo);
        return Campo::CodiceIva;
    }
    // Foreign agents keep their numbers unchecked.
    if (GetAreaNazione(db(), d.nazione.trimmed()) != 0)
        return Campo::Nessuno;
    // Reached only for area 0, the Italian one, where the VAT number and tax code are verified.
    switch (verificaIdentita(d.partitaIva, d.codiceFiscale, titolo)) {
    case Identita::PartitaIva:
        return Campo::PartitaIva;
    case Identita::CodiceFiscale:
        return Campo::CodiceFiscale;
    case Identita::Valida:
        break;
    }
    return Campo::Nessuno;
}

QString Agenti::testoPercentuale(double valore)
{
    return FormattaMaschera(valore, QStringLiteral("#0.00"));
}

bool Agenti::percentualeValida(const QString &testo)
{
    // Both limits are accepted: -100 and 100 pass, 100.01 does not.
    const double v = NumNullToZero(testo);
    return v >= -100 && v <= 100;
}
